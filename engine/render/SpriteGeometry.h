#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/RenderTypes.h"

namespace engine::render {

// Appends a camera-facing square of side `size` centred on `center`: two triangles
// spanned by the camera's `right` and `up` axes (world space).
void appendBillboard(std::vector<SpriteVertex>& out, const glm::vec3& center, float size,
                     const glm::vec4& color, const glm::vec3& right, const glm::vec3& up);

// The recent path of a moving point: where it was over the last `lifetime` seconds.
class TrailPath {
public:
    // Records `position` at `time`, dropping points older than `lifetime`. Points
    // closer than `minStep` to the last one move it instead of adding another.
    void sample(const glm::vec3& position, double time, float lifetime, float minStep = 0.02f);
    // Forgets the path (a teleport must not draw a streak across the track).
    void clear() { points_.clear(); }
    std::size_t size() const { return points_.size(); }
    // Point `i`, oldest first: xyz position, w time.
    const glm::dvec4& point(std::size_t i) const { return points_[i]; }

    // Appends the ribbon as triangles facing `cameraPosition`: `width` at the newest
    // point tapering to nothing at the oldest, alpha fading the same way. Over its first
    // `headFade` world units the ribbon fades in from nothing, so it trails out from behind
    // the object that leaves it instead of being drawn across it.
    void appendRibbon(std::vector<SpriteVertex>& out, const glm::vec3& cameraPosition, float width,
                      const glm::vec4& color, double now, float lifetime, float headFade = 0.0f) const;

private:
    std::vector<glm::dvec4> points_;
    mutable std::vector<float> fromHead_;  // scratch of appendRibbon, kept to spare allocations
};

}  // namespace engine::render
