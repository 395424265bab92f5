/*
 * Turns an XML bitmap font descriptor into glyph metrics and texture coordinates, and keeps a
 * process-wide table of shared fonts by name. The parser touches no shared state and hands its
 * result back to the caller. The table is reached only under one mutex, which guards the map and
 * not the contents of the fonts it hands out. Glyph lookups read a font's own character list
 * without locking.
 */
#include "engine/ui/BitmapFont.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>

#include <pugixml.hpp>

#include "engine/text/Utf8.h"

namespace engine::ui {

std::optional<BitmapFontDescriptor> parseBitmapFontDescriptor(std::string_view xml, std::string& error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        error = std::string("not XML: ") + parsed.description();
        return std::nullopt;
    }
    // pugixml returns null handles for missing nodes and zero for missing attributes, so the reads
    // below need no checks of their own.
    const pugi::xml_node font = doc.child("font");
    const pugi::xml_node common = font.child("common");
    BitmapFontDescriptor out;
    out.scaleW = common.attribute("scaleW").as_int();
    out.scaleH = common.attribute("scaleH").as_int();
    out.lineHeight = common.attribute("lineHeight").as_int();
    out.size = std::abs(font.child("info").attribute("size").as_int());
    // Both sizes are divisors below, so they must be positive. A missing chars node still
    // succeeds, with no characters.
    if (!font || out.scaleW <= 0 || out.scaleH <= 0) {
        error = "no font/common with a texture size";
        return std::nullopt;
    }
    const float w = static_cast<float>(out.scaleW);
    const float h = static_cast<float>(out.scaleH);
    for (const pugi::xml_node glyph : font.child("chars").children()) {
        if (!glyph.first_attribute()) {
            continue;
        }
        const int x = glyph.attribute("x").as_int();
        const int y = glyph.attribute("y").as_int();
        const int width = glyph.attribute("width").as_int();
        const int height = glyph.attribute("height").as_int();
        const int xoffset = glyph.attribute("xoffset").as_int();
        const int yoffset = glyph.attribute("yoffset").as_int();
        CharacterInfo c;
        c.index = static_cast<char32_t>(glyph.attribute("id").as_uint());
        // The descriptor counts y from the texture's top, texture coordinates from its bottom.
        const float left = static_cast<float>(x) / w;
        const float right = left + static_cast<float>(width) / w;
        // With scaleH 256, y 16 and height 32, bottom is 208/256 = 0.8125 and top is 0.9375.
        const float bottom = static_cast<float>(out.scaleH - y - height) / h;
        const float top = bottom + static_cast<float>(height) / h;
        c.uvBottomLeft = {left, bottom};
        c.uvBottomRight = {right, bottom};
        c.uvTopLeft = {left, top};
        c.uvTopRight = {right, top};
        c.minX = static_cast<float>(xoffset);
        c.maxX = static_cast<float>(xoffset + width);
        // The quad hangs below y = 0: yoffset 4 and height 32 give minY -36 and maxY -4.
        c.minY = static_cast<float>(-yoffset - height);
        c.maxY = static_cast<float>(-yoffset);
        c.advance = static_cast<float>(glyph.attribute("xadvance").as_int());
        c.glyphWidth = width;
        c.glyphHeight = height;
        out.characters.push_back(c);
    }
    return out;
}

namespace {
std::mutex& registryLock() {
    static std::mutex m;
    return m;
}
// The transparent comparator std::less<> lets find() take a string_view without building a string.
std::map<std::string, std::shared_ptr<BitmapFont>, std::less<>>& registry() {
    static std::map<std::string, std::shared_ptr<BitmapFont>, std::less<>> fonts;
    return fonts;
}
}  // namespace

// Lookup and insertion share one lock, so threads asking for the same new name get the same font.
std::shared_ptr<BitmapFont> BitmapFont::named(std::string_view name) {
    std::lock_guard lock(registryLock());
    auto& fonts = registry();
    if (auto it = fonts.find(name); it != fonts.end()) {
        return it->second;
    }
    auto font = std::make_shared<BitmapFont>();
    font->name = std::string(name);
    fonts.emplace(font->name, font);
    return font;
}

std::shared_ptr<BitmapFont> BitmapFont::find(std::string_view name) {
    std::lock_guard lock(registryLock());
    auto& fonts = registry();
    const auto it = fonts.find(name);
    return it == fonts.end() ? nullptr : it->second;
}

// Fonts still held elsewhere stay alive, but a later named() call creates a separate object.
void BitmapFont::clearNamed() {
    std::lock_guard lock(registryLock());
    registry().clear();
}

// Linear search; the first of duplicate indices wins. The pointer refers into characterInfo, so
// changing that list can invalidate it.
const CharacterInfo* BitmapFont::character(char32_t c) const {
    const auto it = std::find_if(characterInfo.begin(), characterInfo.end(),
                                 [c](const CharacterInfo& info) { return info.index == c; });
    return it == characterInfo.end() ? nullptr : &*it;
}

bool BitmapFont::covers(std::string_view text) const {
    // A font without characters covers nothing, not even empty text.
    if (characterInfo.empty()) {
        return false;
    }
    for (char32_t c : text::utf8Decode(text)) {
        if (!character(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace engine::ui
