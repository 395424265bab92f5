#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine::ui {

// How an image is drawn beyond its sprite and colour, read from a packaged
// "materials/<name>.json": { "grayscale": true } draws the image in grey (a
// locked item, a spent button).
class UiMaterial {
public:
    std::string path;
    bool grayscale = false;

    // Reads the JSON text of a material; null when it is not one.
    static std::shared_ptr<UiMaterial> parse(std::string_view path, std::string_view text);
};

// Installs the loader of UiMaterial resources (once; UiSystem::registerComponents calls it).
void registerMaterialLoader();

}  // namespace engine::ui
