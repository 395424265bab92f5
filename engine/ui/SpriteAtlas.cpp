/*
 * Builds sprite atlases from JSON and hands them out by name. A lookup tries the atlases
 * registered in code first and only then asks Resources for "Atlas/<name>", whose loader reads the
 * file and passes its text to the parser. The parser rejects a description without sprites or a
 * positive texture size, but a single bad sprite is logged and skipped so the others still load.
 * Each sprite is stored with texture coordinates already divided by the texture size.
 */
#include "engine/ui/SpriteAtlas.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/scene/Resources.h"

namespace engine::ui {

namespace {
std::map<std::string, std::shared_ptr<SpriteAtlas>, std::less<>>& registered() {
    static std::map<std::string, std::shared_ptr<SpriteAtlas>, std::less<>> atlases;
    return atlases;
}

// Checks on every lookup instead of once, so the loader comes back if the resource loaders were
// reset.
void ensureLoader() {
    if (Resources::hasLoader<SpriteAtlas>()) {
        return;
    }
    Resources::addLoader<SpriteAtlas>([](const std::filesystem::path& root, std::string_view path) {
        std::shared_ptr<SpriteAtlas> out;
        const auto bytes = Resources::readFile(root, path, {".json"});
        if (!bytes) {
            return out;
        }
        const std::string& text = *bytes;
        std::string name(path);
        // "Atlas/common" becomes "common", the short name each sprite carries in its atlas field.
        if (auto slash = name.rfind('/'); slash != std::string::npos) {
            name = name.substr(slash + 1);
        }
        return SpriteAtlas::parse(name, text);
    });
}
}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::parse(std::string_view name, std::string_view text) {
    // With exceptions off, malformed text gives a discarded value, which fails the is_object test
    // below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("sprites") || !j["sprites"].is_object()) {
        Log::warning("SpriteAtlas: '" + std::string(name) + "' is not an atlas description");
        return nullptr;
    }
    // A missing size reads as 0 and is refused, since addSprite divides by it.
    const float w = j.value("width", 0.0f);
    const float h = j.value("height", 0.0f);
    if (w <= 0.0f || h <= 0.0f) {
        Log::warning("SpriteAtlas: '" + std::string(name) + "' has no texture size");
        return nullptr;
    }
    auto atlas = std::make_shared<SpriteAtlas>(
        std::string(name), j.value("texture", std::string(name) + ".png"), glm::vec2(w, h));
    auto four = [](const nlohmann::json& v, glm::vec4& out) {
        if (!v.is_array() || v.size() != 4) {
            return false;
        }
        for (std::size_t i = 0; i < 4; ++i) {
            if (!v[i].is_number()) {
                return false;
            }
            out[static_cast<glm::length_t>(i)] = v[i].get<float>();
        }
        return true;
    };
    for (const auto& [key, value] : j["sprites"].items()) {
        glm::vec4 r{0.0f};
        glm::vec4 border{0.0f};
        // An object without "rect" yields a JSON null, which fails the array test and skips the
        // sprite.
        const bool ok = value.is_object() ? four(value.value("rect", nlohmann::json()), r) : four(value, r);
        if (!ok) {
            Log::warning("SpriteAtlas: '" + std::string(name) + "' sprite '" + key + "' has no [x, y, w, h]");
            continue;
        }
        if (value.is_object() && value.contains("border")) {
            four(value["border"], border);
        }
        atlas->addSprite(key, {r.x, r.y, r.z, r.w}, border);
    }
    return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::find(std::string_view name) {
    if (auto it = registered().find(name); it != registered().end()) {
        return it->second;
    }
    ensureLoader();
    return Resources::load<SpriteAtlas>("Atlas/" + std::string(name));
}

void SpriteAtlas::registerAtlas(std::shared_ptr<SpriteAtlas> atlas) {
    if (atlas) {
        // std::move is only a cast here; the pointer is emptied inside the assignment, after
        // name() has been read for the key. An atlas of the same name is replaced.
        registered()[atlas->name()] = std::move(atlas);
    }
}

void SpriteAtlas::clearRegistered() {
    registered().clear();
}

// The pointer refers into the atlas's own map, so it holds only while the atlas lives. Adding
// other sprites does not move it.
const Sprite* SpriteAtlas::sprite(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

void SpriteAtlas::addSprite(const std::string& name, const UiRect& px, glm::vec4 border) {
    Sprite s;
    s.name = name;
    s.atlas = name_;
    s.pixels = px;
    // With a 1024 wide texture, x 256 and width 128 give u0 0.25 and u1 0.375.
    s.u0 = px.x / size_.x;
    s.v0 = px.y / size_.y;
    s.u1 = px.xMax() / size_.x;
    s.v1 = px.yMax() / size_.y;
    s.border = border;
    sprites_[name] = s;
}

}  // namespace engine::ui
