/*
 * Lays out a text and turns it into quads for the draw list. Drawing picks one of two paths for
 * the whole text: pictures from a bitmap font when it covers every character, else shaped glyphs
 * from the atlas shared by all texts. An outline repeats the chosen path with shifted, tinted
 * copies before the face is drawn on top. The shaped path goes through a cached layout, so these
 * repeats cost quads but no new shaping.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/text/Utf8.h"

namespace engine::ui {

namespace UiFonts {
text::Shaper& shaper() {
    static text::Shaper s(text::FontLibrary::shared());
    return s;
}
text::GlyphAtlas& glyphAtlas() {
    static text::GlyphAtlas a(text::FontLibrary::shared(), 1024);
    return a;
}
}  // namespace UiFonts

// Returns the stored result while every input matches the one it was made from. A new field that
// affects the layout must join both this comparison and the list of copies below, or changes to it
// will not show. The reference points at the member, so the next relayout overwrites what it
// refers to.
const text::TextLayoutResult& Text::layout(const UiRect& rect) {
    if (text == laidText_ && font == laidFont_ && fontStyle == laidStyle_ && fontSize == laidSize_ &&
        rect.width == laidWidth_ && rect.height == laidHeight_ && alignment == laidAlignment_ &&
        wrap == laidWrap_ && lineSpacing == laidSpacing_ && shrinkToFit == laidShrink_ &&
        minFontSize == laidMinSize_ && text::FontLibrary::shared().languageGeneration() == laidGeneration_) {
        return layout_;
    }
    text::TextStyle style;
    // The clamp keeps the cast within the four styles; a fontStyle of 7 is taken as 3.
    style.chain =
        text::FontLibrary::shared().chain(font, static_cast<text::FontStyle>(std::clamp(fontStyle, 0, 3)));
    style.size = fontSize;
    style.anchor = alignment;
    style.wrap = wrap;
    style.lineSpacing = lineSpacing;
    layout_ = text::layoutText(UiFonts::shaper(), text, style, rect.width, rect.height);
    if (shrinkToFit) {
        // Shrinking changes the local style and layout_, not fontSize, so the size remembered
        // below is the requested one and the cache still matches next time.
        fit(style, rect);
    }
    laidText_ = text;
    laidFont_ = font;
    laidStyle_ = fontStyle;
    laidSize_ = fontSize;
    laidWidth_ = rect.width;
    laidHeight_ = rect.height;
    laidAlignment_ = alignment;
    laidWrap_ = wrap;
    laidSpacing_ = lineSpacing;
    laidShrink_ = shrinkToFit;
    laidMinSize_ = minFontSize;
    laidGeneration_ = text::FontLibrary::shared().languageGeneration();
    return layout_;
}

// Estimates a smaller size from how far the text overflows, lays it out again and repeats. It
// stops at the smallest size or after eight rounds, so the text may still overflow at the end.
void Text::fit(text::TextStyle& style, const UiRect& rect) {
    // Taking the minimum with fontSize stops a large minFontSize from enlarging the text. With
    // minFontSize 0, a size of 40 may go down to 20.
    const float smallest = minFontSize > 0.0f ? std::min(minFontSize, fontSize) : fontSize * 0.5f;
    const auto overflows = [&] {
        return (!wrap && rect.width > 0.0f && layout_.width > rect.width) ||
               (wrap && rect.height > 0.0f && layout_.height > rect.height);
    };
    // Width grows about linearly with the size and wrapped height about with its square;
    // hinting and line breaks make that rough, so a few rounds close in from above.
    for (int round = 0; round < 8 && overflows() && style.size > smallest; ++round) {
        const float ratio = wrap ? std::sqrt(rect.height / layout_.height) : rect.width / layout_.width;
        // The 0.98 cap takes at least 2% off each round unless the smallest size is reached, so a
        // ratio close to 1 cannot stall the loop.
        style.size = std::max(smallest, style.size * std::min(ratio, 0.98f));
        layout_ = text::layoutText(UiFonts::shaper(), text, style, rect.width, rect.height);
    }
}

// Measures at the full fontSize, ignoring shrinkToFit, and leaves the cached layout alone. Each
// call shapes the text again.
float Text::preferredWidth() {
    text::TextStyle style;
    style.chain =
        text::FontLibrary::shared().chain(font, static_cast<text::FontStyle>(std::clamp(fontStyle, 0, 3)));
    style.size = fontSize;
    style.wrap = false;
    return text::layoutText(UiFonts::shaper(), text, style, 0.0f, 0.0f).width;
}

void Text::populate(const DrawContext& ctx) {
    if (text.empty() || fontSize <= 0.0f) {
        return;
    }
    std::shared_ptr<const BitmapFont> bitmap;
    if (!bitmapFont.empty()) {
        // One uncovered character sends the whole text to the shaped path; populateBitmap relies
        // on this, as it dereferences every character it looks up.
        if (auto found = BitmapFont::find(bitmapFont); found && found->covers(text)) {
            bitmap = std::move(found);
        }
    }
    const auto draw = [&](glm::vec2 shift, const glm::vec4& tint) {
        if (bitmap) {
            populateBitmap(ctx, *bitmap, shift, tint);
        } else {
            populateShaped(ctx, shift, tint);
        }
    };
    const glm::vec4 face = color.toVec4();
    if (outlineColor.a > 0.0f && outlineWidth > 0.0f) {
        // Eight copies around the glyphs make a rim; its alpha follows the text's as it fades.
        glm::vec4 rim = outlineColor.toVec4();
        // An outline alpha of 0.8 on a text faded to 0.5 is drawn at 0.4.
        rim.a *= face.a;
        const float w = outlineWidth;
        for (const glm::vec2 d :
             {glm::vec2{-w, 0.0f}, glm::vec2{w, 0.0f}, glm::vec2{0.0f, -w}, glm::vec2{0.0f, w},
              glm::vec2{-0.7f * w, -0.7f * w}, glm::vec2{0.7f * w, -0.7f * w}, glm::vec2{-0.7f * w, 0.7f * w},
              glm::vec2{0.7f * w, 0.7f * w}}) {
            // The extra half width downwards makes the rim heavier below: at width 2 the copies
            // reach 1 unit up and 3 down.
            draw(d + glm::vec2{0.0f, -0.5f * w}, rim);
        }
    }
    draw(glm::vec2{0.0f}, face);
}

void Text::populateShaped(const DrawContext& ctx, glm::vec2 shift, const glm::vec4& tint) {
    const UiRect& r = ctx.localRect;
    const text::TextLayoutResult& l = layout(r);
    // Glyphs are drawn at the pixel size they cover on screen, so text stays sharp at any canvas scale.
    const float size = l.size > 0.0f ? l.size : fontSize;
    // A size of 32 at canvas scale 1.5 is rasterised at 48 pixels, and k (32 / 48) brings its
    // measures back to canvas units. The minimum of 1 keeps that division valid for tiny texts.
    const int px = std::max(1, static_cast<int>(std::lround(size * ctx.scale.scale)));
    const float k = size / static_cast<float>(px);
    text::GlyphAtlas& atlas = UiFonts::glyphAtlas();
    for (const text::PlacedGlyph& g : l.glyphs) {
        const text::AtlasGlyph* ag = atlas.glyph(g.face, g.index, px);
        if (!ag || ag->width == 0) {
            continue;
        }
        const float x0 = r.x + g.x + ag->bearingX * k + shift.x;
        // Layout y grows down from the rectangle's top while canvas y grows up, hence the
        // subtraction; the bearing then lifts the quad to the glyph's top edge.
        const float top = r.yMax() - g.y + ag->bearingY * k + shift.y;
        const float x1 = x0 + static_cast<float>(ag->width) * k;
        const float bottom = top - static_cast<float>(ag->height) * k;
        // Looked up per glyph, since neighbouring glyphs may lie on different atlas pages.
        const std::uint16_t tex = ctx.list->textureId({UiTextureKind::GlyphPage, {}, ag->page});
        ctx.addQuad({glm::vec2{x0, bottom}, {x1, bottom}, {x1, top}, {x0, top}},
                    {glm::vec2{ag->u0, ag->v1}, {ag->u1, ag->v1}, {ag->u1, ag->v0}, {ag->u0, ag->v0}}, tint,
                    tex);
    }
}

void Text::populateBitmap(const DrawContext& ctx, const BitmapFont& bitmap, glm::vec2 shift,
                          const glm::vec4& tint) const {
    float lineHeight = bitmap.lineHeight;
    // A font without a line height uses its tallest glyph; if that is zero too, nothing is drawn.
    if (lineHeight <= 0.0f) {
        for (const CharacterInfo& c : bitmap.characterInfo) {
            lineHeight = std::max(lineHeight, static_cast<float>(c.glyphHeight));
        }
    }
    if (lineHeight <= 0.0f) {
        return;
    }
    // fontSize is the em, as for shaped texts, so swapping the font keeps the digits' size.
    const float scale = fontSize / (bitmap.size > 0.0f ? bitmap.size : lineHeight);
    const float shownLine = lineHeight * scale;
    const std::u32string letters = text::utf8Decode(text);
    float width = 0.0f;
    // The total width must be known before the first quad, because centred and right-aligned text
    // start from it.
    for (char32_t c : letters) {
        width += bitmap.character(c)->advance * scale;
    }
    const UiRect& r = ctx.localRect;
    // The anchor is read as a 3 by 3 grid, top row first: value 5 is row 1, column 2, so centred
    // vertically and aligned right. Reordering the enum would break this.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    float x = (column == 0 ? r.x : column == 1 ? r.x + (r.width - width) * 0.5f : r.xMax() - width) + shift.x;
    const float lineTop = (row == 0   ? r.yMax()
                           : row == 1 ? r.y + (r.height + shownLine) * 0.5f
                                      : r.y + shownLine) +
                          shift.y;
    const std::uint16_t tex = ctx.list->textureId({UiTextureKind::SpriteAtlas, bitmap.name, 0});
    // The character table's v runs up the texture; the UI's runs down it.
    const auto down = [](glm::vec2 uv) { return glm::vec2{uv.x, 1.0f - uv.y}; };
    for (char32_t letter : letters) {
        const CharacterInfo& c = *bitmap.character(letter);
        const float x0 = x + c.minX * scale;
        const float x1 = x + c.maxX * scale;
        // minY and maxY are offsets from the line's top, positive upwards, so they are added.
        const float bottom = lineTop + c.minY * scale;
        const float top = lineTop + c.maxY * scale;
        ctx.addQuad({glm::vec2{x0, bottom}, {x1, bottom}, {x1, top}, {x0, top}},
                    {down(c.uvBottomLeft), down(c.uvBottomRight), down(c.uvTopRight), down(c.uvTopLeft)},
                    tint, tex);
        x += c.advance * scale;
    }
}

}  // namespace engine::ui
