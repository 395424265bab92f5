#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/RenderBackend.h"
#include "engine/render/UiDrawData.h"
#include "engine/ui/DrawList.h"

namespace engine::text {
class GlyphAtlas;
}

namespace engine::render {

// Turns the UI's quads into the backend's overlay lists: resolves their textures
// (plain white, sprite atlases by name, glyph atlas pages) to backend textures,
// uploading new atlases and changed glyph pages, and groups quads that share a
// texture and a clip rectangle into one command.
class UiRenderer {
public:
    // Reads a sprite atlas image by name as RGBA8; false when there is none.
    using AtlasLoader = std::function<bool(const std::string& name, int& width, int& height,
                                           std::vector<std::uint8_t>& rgba)>;

    // Where sprite atlas images come from.
    void setAtlasLoader(AtlasLoader loader) { loader_ = std::move(loader); }
    // The glyph atlas whose pages text quads name (null: none).
    void setGlyphAtlas(text::GlyphAtlas* atlas) { glyphs_ = atlas; }

    // Fills `out` from `list` for a screen of `screenSize` pixels.
    void build(const ui::UiDrawList& list, glm::vec2 screenSize, RenderBackend& backend, UiDrawData& out);
    // Frees every texture made here (call before the backend goes).
    void release(RenderBackend& backend);

private:
    // The backend texture of a UI texture; 0 means white, kMissing means "draw nothing".
    std::uint32_t resolve(const ui::UiTexture& texture, RenderBackend& backend);
    void uploadGlyphPages(RenderBackend& backend);

    static constexpr std::uint32_t kMissing = 0xffffffffu;
    AtlasLoader loader_;
    text::GlyphAtlas* glyphs_ = nullptr;
    std::unordered_map<std::string, std::uint32_t> atlases_;
    std::vector<std::uint32_t> glyphPages_;
    std::vector<std::uint32_t> resolved_;
    std::vector<std::uint8_t> scratch_;
};

}  // namespace engine::render
