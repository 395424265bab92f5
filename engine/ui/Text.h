#pragma once

#include <cstdint>
#include <string>

#include "engine/text/GlyphAtlas.h"
#include "engine/text/Shaper.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/BitmapFont.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

// The shaper and glyph atlas every UI text shares.
namespace UiFonts {
text::Shaper& shaper();
text::GlyphAtlas& glyphAtlas();
// Pages of 1024 x 1024 the shared glyph atlas may fill before the draw list starts it afresh.
inline constexpr int kMaxGlyphPages = 4;
}  // namespace UiFonts

// A text drawn in its rectangle: shaped run by run, wrapped and aligned. The
// layout is redone only when the text, its look or its rectangle changes.
class Text : public Graphic {
public:
    std::string text;
    std::string font = "Noto Sans";  // family name
    int fontStyle = 0;               // 0 regular, 1 bold, 2 italic, 3 bold italic
    float fontSize = 32.0f;
    text::TextAnchor alignment = text::TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
    // Draws the text smaller, down to minFontSize (0: half of fontSize), when it would
    // not fit its rectangle: wider than it on one line, or taller than it when wrapped.
    // Song names and other texts from the server have no length a template can plan for.
    bool shrinkToFit = false;
    float minFontSize = 0.0f;
    // The BitmapFont to draw with (the HUD's painted digits), on one line, fontSize its em;
    // a text with a character the bitmap font lacks is shaped with `font` as usual.
    std::string bitmapFont;
    // A dark rim drawn under the glyphs (alpha 0: none), outlineWidth canvas units wide, so
    // a text stays readable on any colour behind it, even one of its own colour.
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
    float outlineWidth = 2.0f;

    // Sets the shown text.
    void setText(std::string value) { text = std::move(value); }
    // The layout as of the last time the text was drawn or measured (glyphs, lines with their visual runs).
    const text::TextLayoutResult& layout(const UiRect& rect);
    const text::TextLayoutResult& lastLayout() const { return layout_; }
    // Width of the text on one line, unwrapped (for fitting and tests).
    float preferredWidth();

    void populate(const DrawContext& ctx) override;

private:
    // Draws the text with `bitmap`'s pictures, aligned in the rectangle.
    void populateBitmap(const DrawContext& ctx, const BitmapFont& bitmap, glm::vec2 shift,
                        const glm::vec4& tint) const;
    void populateShaped(const DrawContext& ctx, glm::vec2 shift, const glm::vec4& tint);
    // Lays the text out again at smaller sizes until it fits `rect`.
    void fit(text::TextStyle& style, const UiRect& rect);

    text::TextLayoutResult layout_;
    std::string laidText_;
    std::string laidFont_;
    int laidStyle_ = -1;
    float laidSize_ = -1.0f;
    float laidWidth_ = -1.0f;
    float laidHeight_ = -1.0f;
    text::TextAnchor laidAlignment_ = text::TextAnchor::UpperLeft;
    bool laidWrap_ = false;
    float laidSpacing_ = -1.0f;
    bool laidShrink_ = false;
    float laidMinSize_ = -1.0f;
    std::uint64_t laidGeneration_ = 0;
};

}  // namespace engine::ui
