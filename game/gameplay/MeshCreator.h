#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Component.h"

namespace arcroll {

// Base of the generated meshes: fills its arrays in three steps and hands them to
// the mesh. The arrays are kept between builds so a rebuild reuses their storage.
class MeshCreator : public engine::Component {
public:
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;  // never filled: the shaders do not light these strips
    std::vector<std::uint32_t> triangles;
    std::vector<glm::vec2> uvs;
    // Outline coordinates of the faces (see Mesh::setEdges); empty: the mesh has no outlines.
    std::vector<glm::vec2> edges;
    engine::Ref<engine::render::MeshFilter> meshFilter;
    float drawLineInterval = 0.01f;

    MeshCreator();
    MeshCreator(const MeshCreator& other);

    // Fills `vertices`.
    virtual void GenerateVertices() = 0;
    // Fills `triangles`.
    virtual void GenerateTrangles() = 0;
    // Fills `uvs`.
    virtual void GenerateUVs() = 0;
    // Hands the arrays to the mesh when there are vertices and triangles (the outline
    // coordinates too when there is one for every vertex).
    virtual void MeshFilterSetData();

    // The mesh the arrays go to.
    const std::shared_ptr<engine::render::Mesh>& mesh() const { return mesh_; }

protected:
    // Finds the mesh filter and gives it a new empty mesh.
    void awake() override;

private:
    std::shared_ptr<engine::render::Mesh> mesh_;
};

}  // namespace arcroll
