#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/UiRect.h"

namespace engine::ui {

// One picture inside an atlas texture.
struct Sprite {
    std::string name;
    std::string atlas;                                 // the atlas it belongs to ("common")
    UiRect pixels;                                     // in the texture, y down from the top row
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;  // v down
    glm::vec4 border{0.0f};  // fixed edges for sliced drawing, pixels: left, bottom, right, top
    glm::vec2 size() const { return {pixels.width, pixels.height}; }
};

// A texture with named sprites, read from the packaged resource "Atlas/<name>" (a JSON file next to
// its image): { "texture": "common.png", "width": 1024, "height": 1024,
//               "sprites": { "icn_ax": [x, y, w, h], "btn": { "rect": [x, y, w, h], "border": [l, b, r, t] }
//               } }
// with x, y the sprite's top-left pixel and the border the edges a sliced image keeps unstretched.
class SpriteAtlas {
public:
    // Builds an atlas from that JSON text; null when it is not an atlas.
    static std::shared_ptr<SpriteAtlas> parse(std::string_view name, std::string_view json);
    // The atlas `name` ("common"): one registered in code, else the packaged resource; null when missing.
    static std::shared_ptr<SpriteAtlas> find(std::string_view name);
    // Makes an atlas findable by its name (tests, atlases built at run time).
    static void registerAtlas(std::shared_ptr<SpriteAtlas> atlas);
    // Forgets registered atlases.
    static void clearRegistered();

    const std::string& name() const { return name_; }
    const std::string& texture() const { return texture_; }
    glm::vec2 textureSize() const { return size_; }
    // The sprite called `name`; null when the atlas has none.
    const Sprite* sprite(std::string_view name) const;
    // Adds a sprite at a pixel rectangle (y down).
    void addSprite(const std::string& name, const UiRect& pixels, glm::vec4 border = glm::vec4(0.0f));

    SpriteAtlas(std::string name, std::string texture, glm::vec2 size)
        : name_(std::move(name)), texture_(std::move(texture)), size_(size) {}

private:
    std::string name_;
    std::string texture_;
    glm::vec2 size_;
    std::map<std::string, Sprite, std::less<>> sprites_;
};

}  // namespace engine::ui
