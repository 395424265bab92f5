#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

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

const text::TextLayoutResult& Text::layout(const UiRect& rect) {
    if (text == laidText_ && font == laidFont_ && fontStyle == laidStyle_ && fontSize == laidSize_ &&
        rect.width == laidWidth_ && rect.height == laidHeight_ && alignment == laidAlignment_ &&
        wrap == laidWrap_ && lineSpacing == laidSpacing_) {
        return layout_;
    }
    text::TextStyle style;
    style.chain =
        text::FontLibrary::shared().chain(font, static_cast<text::FontStyle>(std::clamp(fontStyle, 0, 3)));
    style.size = fontSize;
    style.anchor = alignment;
    style.wrap = wrap;
    style.lineSpacing = lineSpacing;
    layout_ = text::layoutText(UiFonts::shaper(), text, style, rect.width, rect.height);
    laidText_ = text;
    laidFont_ = font;
    laidStyle_ = fontStyle;
    laidSize_ = fontSize;
    laidWidth_ = rect.width;
    laidHeight_ = rect.height;
    laidAlignment_ = alignment;
    laidWrap_ = wrap;
    laidSpacing_ = lineSpacing;
    return layout_;
}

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
    const UiRect& r = ctx.localRect;
    const text::TextLayoutResult& l = layout(r);
    // Glyphs are drawn at the pixel size they cover on screen, so text stays sharp at any canvas scale.
    const int px = std::max(1, static_cast<int>(std::lround(fontSize * ctx.scale.scale)));
    const float k = fontSize / static_cast<float>(px);
    text::GlyphAtlas& atlas = UiFonts::glyphAtlas();
    for (const text::PlacedGlyph& g : l.glyphs) {
        const text::AtlasGlyph* ag = atlas.glyph(g.face, g.index, px);
        if (!ag || ag->width == 0) {
            continue;
        }
        const float x0 = r.x + g.x + ag->bearingX * k;
        const float top = r.yMax() - g.y + ag->bearingY * k;
        const float x1 = x0 + static_cast<float>(ag->width) * k;
        const float bottom = top - static_cast<float>(ag->height) * k;
        const std::uint16_t tex = ctx.list->textureId({UiTextureKind::GlyphPage, {}, ag->page});
        ctx.addQuad({glm::vec2{x0, bottom}, {x1, bottom}, {x1, top}, {x0, top}},
                    {glm::vec2{ag->u0, ag->v1}, {ag->u1, ag->v1}, {ag->u1, ag->v0}, {ag->u0, ag->v0}},
                    color.toVec4(), tex);
    }
}

}  // namespace engine::ui
