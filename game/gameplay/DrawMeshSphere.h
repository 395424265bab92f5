#pragma once

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace arcroll {

// A sphere centred on the origin for round pieces such as the ball: `smooth` segments
// round y and half as many rings. Built once into the object's mesh filter when the
// component is made; a ball keeps its shape for the whole run.
class DrawMeshSphere : public engine::Component {
public:
    float radius = 0.5f;
    int smooth = 16;

    // Fills `mesh` with the sphere (replacing what it held) and its normals.
    void build(engine::render::Mesh& mesh) const;

protected:
    void awake() override;
};

}  // namespace arcroll
