#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/physics/Colliders.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Component.h"

namespace arcroll {

// Builds an arch: a thick ring sector centred on the top of the ring (+y), in the
// element's local space (x, y across the track, z along it). The element's own
// rotation about z turns it to its angle. Rebuilt whenever its width changes. Every
// face carries outline coordinates, so each of its outlines gets the neon edge.
class DrawMeshArch : public engine::Component {
public:
    bool isEnableMeshCollider = false;
    float radius = 1.0f;
    float thickness = 0.5f;
    int smooth = 6;
    float size = 120.0f;
    float depth = 1.0f;
    engine::Ref<engine::render::MeshFilter> meshFilter;
    engine::Ref<engine::physics::MeshCollider> meshCollider;
    float textureWidth = 1024.0f;
    float textureHeight = 128.0f;

    DrawMeshArch();
    DrawMeshArch(const DrawMeshArch& other);

    // Rebuilds the mesh from the fields at the device's resolution.
    void refreshMesh();
    // Rebuilds for a device with `totalRamBytes` of memory (30 segments per full
    // circle below 2.5 GB, 60 from there on).
    void refreshMesh(std::int64_t totalRamBytes);

    // Segment count for an arch `sizeDegrees` wide: always even, never below 2.
    static int segmentCount(float sizeDegrees, std::int64_t totalRamBytes);

    // The mesh the arch writes into (kept and refilled across rebuilds).
    const std::shared_ptr<engine::render::Mesh>& mesh() const { return mesh_; }

protected:
    void awake() override;

private:
    void updateCollider();

    std::shared_ptr<engine::render::Mesh> mesh_;
    std::vector<glm::vec2> dirs_;       // reused between rebuilds
    int builtSegments_ = -1;            // segment count of the triangles in mesh_
    std::uint64_t builtTriangles_ = 0;  // the mesh's triangle version when they were written
};

}  // namespace arcroll
