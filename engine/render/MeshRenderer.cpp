#include "engine/render/MeshRenderer.h"

namespace engine::render {

Renderer::Renderer(const Renderer& other) : Component(other), shaders(other.shaders), visible(other.visible) {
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
        materials_.push_back(std::make_shared<Material>(shaders[materials_.size()]));
    if (materials_.empty())
        materials_.push_back(std::make_shared<Material>());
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
