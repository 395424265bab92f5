#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine::render {

// Draws the object's mesh with its materials (one per sub-mesh). A clone gets
// its own copies of the materials, so recolouring one instance leaves the others.
class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer& other);

    // Shader names a template gives; materials are made from them on first use.
    std::vector<std::string> shaders;
    // The starting "_Color" of each of those materials, in the same order (fewer: the rest keep white).
    std::vector<Color> colors;
    // Starting float parameters of every material, as "name=value" ("_Intensity=1.6").
    std::vector<std::string> floats;
    bool visible = true;

    // The first material (made when the renderer has none).
    Material& material();
    // Every material (one at least once material() was called).
    std::vector<std::shared_ptr<Material>>& materials();
    std::size_t materialCount() const {
        return materials_.size() > shaders.size() ? materials_.size() : shaders.size();
    }

protected:
    void awake() override;

private:
    void ensure();
    std::shared_ptr<Material> makeMaterial(std::size_t index) const;
    std::vector<std::shared_ptr<Material>> materials_;
};

// The mesh renderer of an object with a MeshFilter.
class MeshRenderer : public Renderer {};

// A ribbon left behind a moving object.
class TrailRenderer : public Renderer {
public:
    float time = 0.3f;  // seconds a point of the trail lives
};

}  // namespace engine::render
