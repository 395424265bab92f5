#include "game/gameplay/MeshCreator.h"

namespace arcroll {

namespace {
// The arrays start at the size of a small spiral so the first build rarely grows them.
constexpr std::size_t kInitialEntries = 242;
}  // namespace

MeshCreator::MeshCreator()
    : vertices(kInitialEntries), uvs(kInitialEntries), mesh_(std::make_shared<engine::render::Mesh>()) {}

MeshCreator::MeshCreator(const MeshCreator& other)
    : Component(other),
      vertices(other.vertices.size()),
      uvs(other.uvs.size()),
      drawLineInterval(other.drawLineInterval),
      mesh_(std::make_shared<engine::render::Mesh>()) {}

void MeshCreator::awake() {
    meshFilter = getComponent<engine::render::MeshFilter>();
    if (auto* f = meshFilter.get())
        f->mesh = mesh_;
}

void MeshCreator::MeshFilterSetData() {
    if (!mesh_ || vertices.empty() || triangles.empty())
        return;
    mesh_->clearTriangles();
    mesh_->setVertices(vertices);
    mesh_->setTriangles(triangles);
    if (!uvs.empty())
        mesh_->setUVs(uvs);
    if (edges.size() == vertices.size())
        mesh_->setEdges(edges);
}

}  // namespace arcroll
