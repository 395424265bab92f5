#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine::ui {

// One character of a bitmap font: where it sits in the font's texture (texture coordinates with v up,
// corners named as on screen) and where it is drawn from the pen (pixels, y up from the line's top).
struct CharacterInfo {
    char32_t index = 0;
    glm::vec2 uvBottomLeft{0.0f};
    glm::vec2 uvBottomRight{0.0f};
    glm::vec2 uvTopLeft{0.0f};
    glm::vec2 uvTopRight{0.0f};
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    float advance = 0.0f;
    int glyphWidth = 0;
    int glyphHeight = 0;
};

// A bitmap font descriptor (XML): root "font" with "common" (scaleW, scaleH: the texture's size; lineHeight)
// and "chars" holding one element per glyph with id, x, y, width, height, xoffset, yoffset, xadvance (pixels,
// y down from the texture's top). Children without attributes are skipped.
struct BitmapFontDescriptor {
    int scaleW = 0;
    int scaleH = 0;
    int lineHeight = 0;
    int size = 0;  // "info"'s "size": the em the letters were drawn at (0 when not given)
    std::vector<CharacterInfo> characters;  // in file order
};
// Reads a descriptor; nullopt (with `error` set) when the text is not one.
std::optional<BitmapFontDescriptor> parseBitmapFontDescriptor(std::string_view xml, std::string& error);

// Digits and signs painted into a texture, drawn by UI texts that name the font (Text::bitmapFont). Its
// texture is the sprite atlas of the same name ("Atlas/<name>"); its characters are filled in from a
// descriptor by whoever loads it.
class BitmapFont {
public:
    // The font called `name`, made empty on first ask.
    static std::shared_ptr<BitmapFont> named(std::string_view name);
    // The font called `name` when one was asked for; null otherwise.
    static std::shared_ptr<BitmapFont> find(std::string_view name);
    // Forgets every font (tests).
    static void clearNamed();

    // The character `c`, or null when the font has none.
    const CharacterInfo* character(char32_t c) const;
    // True when every character of `text` (UTF-8) is in the font.
    bool covers(std::string_view text) const;

    std::string name;
    std::vector<CharacterInfo> characterInfo;
    float lineHeight = 0.0f;  // pixels; 0: the tallest glyph
    float size = 0.0f;        // the em in pixels, which a text's fontSize stands for; 0: the line height
};

}  // namespace engine::ui
