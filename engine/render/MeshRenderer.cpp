/*
 * Builds a renderer's materials from the shader names, colours and float strings it was given.
 * Both accessors go through ensure(), which calls makeMaterial() for each missing index, so
 * materials exist by the first access even if awake() has not run. Materials already made are kept
 * as they are.
 */
#include "engine/render/MeshRenderer.h"

#include <string_view>

#include "engine/platform/Log.h"
#include "engine/text/Numbers.h"

namespace engine::render {

Renderer::Renderer(const Renderer& other)
    : Component(other),
      shaders(other.shaders),
      colors(other.colors),
      floats(other.floats),
      visible(other.visible) {
    for (const auto& m : other.materials_)
        materials_.push_back(std::make_shared<Material>(*m));
}

void Renderer::awake() {
    ensure();
}

void Renderer::ensure() {
    if (materials_.size() >= shaders.size() && !materials_.empty())
        return;
    while (materials_.size() < shaders.size())
        materials_.push_back(makeMaterial(materials_.size()));
    // With no shaders listed the loop makes nothing, yet material() calls front(), which needs one
    // element.
    if (materials_.empty())
        materials_.push_back(makeMaterial(0));
}

std::shared_ptr<Material> Renderer::makeMaterial(std::size_t index) const {
    auto m = std::make_shared<Material>(index < shaders.size() ? shaders[index] : std::string());
    if (index < colors.size())
        m->setColor("_Color", colors[index]);
    for (const std::string& entry : floats) {
        const std::string_view e = entry;
        const auto eq = e.find('=');
        // For "_Intensity=1.6" eq is 10, so the name is the first ten characters and 1.6 is parsed
        // from position 11.
        const auto value = eq == std::string_view::npos ? std::nullopt : text::parseFloat(e.substr(eq + 1));
        if (eq == 0 || !value) {
            Log::warning("Renderer on " + name() + ": material float \"" + entry + "\" is not name=value");
            continue;
        }
        m->setFloat(e.substr(0, eq), *value);
    }
    return m;
}

Material& Renderer::material() {
    ensure();
    return *materials_.front();
}

std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    ensure();
    return materials_;
}

}  // namespace engine::render
