/*
 * Turns a small JSON file into a material and teaches Resources to load that type. The parser
 * returns null for anything but a JSON object, and the loader logs that case, while an unreadable
 * file gives null without a log line here.
 */
#include "engine/ui/UiMaterial.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/scene/Resources.h"

namespace engine::ui {

std::shared_ptr<UiMaterial> UiMaterial::parse(std::string_view path, std::string_view text) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        return nullptr;
    }
    auto out = std::make_shared<UiMaterial>();
    out->path = std::string(path);
    const auto gray = json.find("grayscale");
    // Only a real boolean counts: "grayscale": 1 or a missing key leaves it false.
    out->grayscale = gray != json.end() && gray->is_boolean() && gray->get<bool>();
    return out;
}

void registerMaterialLoader() {
    if (Resources::hasLoader<UiMaterial>()) {
        return;
    }
    Resources::addLoader<UiMaterial>([](const std::filesystem::path& root, std::string_view path) {
        std::shared_ptr<UiMaterial> out;
        const auto bytes = Resources::readFile(root, path, {".json"});
        if (!bytes) {
            return out;
        }
        const std::string& text = *bytes;
        out = UiMaterial::parse(path, text);
        if (!out) {
            Log::warning("UiMaterial: '" + std::string(path) + "' is not a material");
        }
        return out;
    });
}

}  // namespace engine::ui
