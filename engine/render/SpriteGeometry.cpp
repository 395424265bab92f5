/*
 * Builds world-space triangles for camera-facing squares and for ribbons along a moving point's
 * recent path. A path is a list of timed points, oldest first: sample() trims and extends it, and
 * appendRibbon() turns what is left into quads. Both generators append to the caller's vertex
 * list, so many shapes can share one draw.
 */
#include "engine/render/SpriteGeometry.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine::render {

void appendBillboard(std::vector<SpriteVertex>& out, const glm::vec3& center, float size,
                     const glm::vec4& color, const glm::vec3& right, const glm::vec3& up) {
    const glm::vec3 r = right * (size * 0.5f);
    const glm::vec3 u = up * (size * 0.5f);
    const SpriteVertex a{center - r - u, {0.0f, 0.0f}, color};
    const SpriteVertex b{center + r - u, {1.0f, 0.0f}, color};
    const SpriteVertex c{center + r + u, {1.0f, 1.0f}, color};
    const SpriteVertex d{center - r + u, {0.0f, 1.0f}, color};
    out.insert(out.end(), {a, b, c, a, c, d});
}

// Expired points are cut from the front up to the first one young enough, which relies on times
// never going backwards between calls. A pause longer than the lifetime empties the path.
void TrailPath::sample(const glm::vec3& position, double time, float lifetime, float minStep) {
    const double oldest = time - static_cast<double>(lifetime);
    const auto expired =
        std::find_if(points_.begin(), points_.end(), [&](const glm::dvec4& p) { return p.w >= oldest; });
    points_.erase(points_.begin(), expired);
    const glm::dvec4 p(glm::dvec3(position), time);
    // Keep the second newest point fixed so the ribbon does not collapse while the point
    // creeps forward by less than a step each frame.
    if (points_.size() >= 2 && glm::distance(glm::dvec3(points_[points_.size() - 2]), glm::dvec3(p)) <
                                   static_cast<double>(minStep)) {
        points_.back() = p;
    } else {
        // With minStep 0.02 and samples at x = 0, 0.01, 0.015 and 0.025, the third replaces the
        // second and the fourth is added, leaving 0, 0.015 and 0.025.
        points_.push_back(p);
    }
}

void TrailPath::appendRibbon(std::vector<SpriteVertex>& out, const glm::vec3& cameraPosition, float width,
                             const glm::vec4& color, double now, float lifetime, float headFade) const {
    const std::size_t n = points_.size();
    if (n < 2 || lifetime <= 0.0f) {
        return;
    }
    auto at = [&](std::size_t i) { return glm::vec3(points_[i]); };
    // Distance of each point from the head, along the path.
    fromHead_.assign(n, 0.0f);
    // Runs from the second newest point down to the oldest; the newest keeps distance 0.
    for (std::size_t i = n - 1; i-- > 0;) {
        fromHead_[i] = fromHead_[i + 1] + glm::length(at(i + 1) - at(i));
    }
    auto edge = [&](std::size_t i, SpriteVertex& left, SpriteVertex& right) {
        const glm::vec3 p = at(i);
        // The direction spans both neighbours, or just one at either end, so the ribbon bends
        // smoothly at a point.
        const glm::vec3 along = at(std::min(i + 1, n - 1)) - at(i > 0 ? i - 1 : 0);
        glm::vec3 side = glm::cross(along, p - cameraPosition);
        const float len = glm::length(side);
        // Coinciding points or a path seen end-on give no usable cross product; a fixed axis
        // avoids dividing by zero.
        side = len > 1e-6f ? side / len : glm::vec3(1.0f, 0.0f, 0.0f);
        const float age = static_cast<float>(now - points_[i].w);
        // At age 0.5 of lifetime 2, k is 0.75, scaling both width and alpha.
        const float k = std::clamp(1.0f - age / lifetime, 0.0f, 1.0f);
        const glm::vec3 half = side * (width * 0.5f * k);
        const float v = static_cast<float>(i) / static_cast<float>(n - 1);
        const float head = headFade > 0.0f ? std::clamp(fromHead_[i] / headFade, 0.0f, 1.0f) : 1.0f;
        const glm::vec4 c(color.r, color.g, color.b, color.a * k * head * head);
        left = {p - half, {v, 0.0f}, c};
        right = {p + half, {v, 1.0f}, c};
    };
    SpriteVertex l0, r0, l1, r1;
    edge(0, l0, r0);
    // Each quad reuses the previous edge, so n points give n - 1 quads without gaps.
    for (std::size_t i = 1; i < n; ++i) {
        edge(i, l1, r1);
        out.insert(out.end(), {l0, r0, r1, l0, r1, l1});
        l0 = l1;
        r0 = r1;
    }
}

}  // namespace engine::render
