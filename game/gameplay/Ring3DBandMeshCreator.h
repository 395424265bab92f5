#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"
#include "game/gameplay/Ring3DMeshCreator.h"

namespace arcroll {

// The spiral as players see it: the strip of Ring3DMeshCreator plus a band as wide as
// the ball, lying on the tube under it along the same helix. A long spiral winds only a
// little per unit of depth, so seen down the tube the strip alone is a thin line; the band
// is what reads as a track. It is one of the spiral's extra pieces, so it is rebuilt with
// the strip, into the mesh filter of the child named "band".
class Ring3DBandMeshCreator : public Ring3DMeshCreator {
public:
    float bandRadius = 2.45f;     // distance of the band from the track axis
    float bandHalfAngle = 18.0f;  // degrees either side of the strip's angle

    Ring3DBandMeshCreator();
    Ring3DBandMeshCreator(const Ring3DBandMeshCreator& other);

    void GenerateRingPartObjs() override;

    // The band's mesh: 2(g + 1) vertices and 6g indices for a spiral of g segments.
    const std::shared_ptr<engine::render::Mesh>& bandMesh() const { return band_; }

protected:
    void awake() override;

private:
    std::shared_ptr<engine::render::Mesh> band_;
};

}  // namespace arcroll
