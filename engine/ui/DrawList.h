#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/UiRect.h"

// What the UI hands the renderer each frame: quads in draw order, in screen
// pixels (origin top-left, y down), each naming its texture by id. A triangle
// is a quad whose last two corners coincide. The renderer maps texture ids to
// GPU textures: plain white, a sprite atlas by name, or a glyph atlas page
// (whose pixels are single-channel coverage: sample red as alpha).
namespace engine::ui {

enum class UiTextureKind : std::uint8_t { White, SpriteAtlas, GlyphPage };

struct UiTexture {
    UiTextureKind kind = UiTextureKind::White;
    std::string atlas;       // sprite atlas name ("common"), for SpriteAtlas
    int page = 0;            // glyph atlas page, for GlyphPage
    bool grayscale = false;  // the atlas drawn in grey (an image with a grey material)
    friend bool operator==(const UiTexture&, const UiTexture&) = default;
};

struct UiQuad {
    std::array<glm::vec2, 4> pos{};  // corners: bottom-left, bottom-right, top-right, top-left as drawn
    std::array<glm::vec2, 4> uv{};   // texture coordinates, v down (row 0 of the image at v = 0)
    glm::vec4 colour{1.0f};          // straight alpha, multiplied with the texture
    UiRect clip;                     // screen pixels (x, y = top-left); only what lies inside is drawn
    std::uint16_t texture = 0;       // index into UiDrawList::textures
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    std::vector<UiTexture> textures{UiTexture{}};  // 0 is always plain white

    // The id of a texture, added on first use.
    std::uint16_t textureId(const UiTexture& t) {
        for (std::size_t i = 0; i < textures.size(); ++i) {
            if (textures[i] == t) {
                return static_cast<std::uint16_t>(i);
            }
        }
        textures.push_back(t);
        return static_cast<std::uint16_t>(textures.size() - 1);
    }
    // Empties the list for a new frame (storage is kept).
    void clear() {
        quads.clear();
        textures.resize(1);
    }
    // Number of texture switches in draw order: the draw calls a simple batching renderer needs.
    std::size_t batchCount() const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < quads.size(); ++i) {
            if (i == 0 || quads[i].texture != quads[i - 1].texture || !(quads[i].clip == quads[i - 1].clip)) {
                ++n;
            }
        }
        return n;
    }
};

}  // namespace engine::ui
