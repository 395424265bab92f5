#pragma once

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine::render {

// Holds the mesh an object shows. Generated meshes write into it in place.
class MeshFilter : public Component {
public:
    MeshFilter() : mesh(std::make_shared<Mesh>()) {}
    MeshFilter(const MeshFilter& other) : Component(other), mesh(std::make_shared<Mesh>(*other.mesh)) {}

    std::shared_ptr<Mesh> mesh;
};

}  // namespace engine::render
