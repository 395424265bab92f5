/*
 * Evaluates a smooth curve through a list of points and finds positions on it by share of its
 * length, so equal steps of u cover nearly equal distances. build samples the curve into a table
 * of running lengths; at searches that table and passes the segment and local parameter to
 * onSegment. Changed points need a new build.
 */
#include "engine/tween/CatmullRom.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace engine::tween {

// Gives p1 at s = 0 and p2 at s = 1; p0 and p3 just shape the tangents there.
glm::vec3 catmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                     float s) {
    const float s2 = s * s;
    const float s3 = s2 * s;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * s2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * s3);
}

void CatmullRomPath::build(std::span<const glm::vec3> points, int resolution) {
    points_.assign(points.begin(), points.end());
    // At least one step per segment, since the resolution is a divisor in build and at.
    resolution_ = std::max(1, resolution);
    lengths_.clear();
    if (points_.size() < 2) {
        return;
    }
    const std::size_t segments = points_.size() - 1;
    lengths_.reserve(segments * static_cast<std::size_t>(resolution_) + 1);
    lengths_.push_back(0.0f);
    glm::vec3 prev = points_.front();
    for (std::size_t seg = 0; seg < segments; ++seg) {
        for (int k = 1; k <= resolution_; ++k) {
            const glm::vec3 p = onSegment(seg, static_cast<float>(k) / static_cast<float>(resolution_));
            lengths_.push_back(lengths_.back() + glm::distance(prev, p));
            prev = p;
        }
    }
}

glm::vec3 CatmullRomPath::onSegment(std::size_t segment, float s) const {
    const std::size_t last = points_.size() - 1;
    // The first and last segments lack an outer neighbour, so the end point is used twice.
    const glm::vec3& p0 = points_[segment == 0 ? 0 : segment - 1];
    const glm::vec3& p1 = points_[segment];
    const glm::vec3& p2 = points_[segment + 1];
    const glm::vec3& p3 = points_[std::min(segment + 2, last)];
    return catmullRom(p0, p1, p2, p3, s);
}

glm::vec3 CatmullRomPath::at(float u) const {
    if (points_.empty()) {
        return glm::vec3(0.0f);
    }
    if (points_.size() < 2 || u >= 1.0f || length() <= 0.0f) {
        return u <= 0.0f ? points_.front() : points_.back();
    }
    if (u <= 0.0f) {
        return points_.front();
    }
    const float target = u * length();
    // First sample at or beyond the target length; the piece before it holds the point.
    const auto it = std::lower_bound(lengths_.begin() + 1, lengths_.end(), target);
    if (it == lengths_.end()) {
        return points_.back();
    }
    const auto sample = static_cast<std::size_t>(it - lengths_.begin());
    const float before = lengths_[sample - 1];
    const float piece = lengths_[sample] - before;
    const float f = piece > 0.0f ? (target - before) / piece : 1.0f;
    const std::size_t res = static_cast<std::size_t>(resolution_);
    // With resolution 10, sample 13 lies in segment 12 / 10 = 1, with s = (2 + f) / 10.
    const std::size_t segment = (sample - 1) / res;
    const float s = (static_cast<float>((sample - 1) % res) + f) / static_cast<float>(resolution_);
    return onSegment(segment, s);
}

}  // namespace engine::tween
