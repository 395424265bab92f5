#pragma once

#include <glm/vec3.hpp>

#include <span>
#include <vector>

// Catmull-Rom curves for path tweens. The curve passes through every point.
namespace engine::tween {

// The uniform Catmull-Rom segment from p1 (s = 0) to p2 (s = 1), shaped by p0 and p3.
glm::vec3 catmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                     float s);

// A curve through a list of points, walked at constant speed: its length is
// measured with `resolution` straight pieces per segment, and `at(u)` is the
// point a fraction u of that length along. The end points act as their own
// outer control points.
class CatmullRomPath {
public:
    // Replaces the points; keeps the storage, so rebuilding a path does not allocate once it has grown.
    void build(std::span<const glm::vec3> points, int resolution);
    // The point a fraction `u` (clamped to [0, 1]) of the way along; exactly the first and last points at 0
    // and 1.
    glm::vec3 at(float u) const;
    // Measured length of the curve.
    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    // The points the curve passes through.
    const std::vector<glm::vec3>& points() const { return points_; }

private:
    glm::vec3 onSegment(std::size_t segment, float s) const;

    std::vector<glm::vec3> points_;
    std::vector<float> lengths_;  // cumulative, one entry per sample, starting at 0
    int resolution_ = 1;
};

}  // namespace engine::tween
