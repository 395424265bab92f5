#include "engine/physics/Collider.h"

#include <algorithm>
#include <atomic>

#include <glm/geometric.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {

namespace {
std::atomic<std::uint64_t> g_nextId{1};

glm::vec3 column(const glm::mat4& m, int i) {
    return glm::vec3(m[i]);
}
glm::vec3 transformPoint(const glm::mat4& m, const glm::vec3& p) {
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

float maxScale(const glm::mat4& m) {
    return std::max({glm::length(column(m, 0)), glm::length(column(m, 1)), glm::length(column(m, 2))});
}

struct Sphere {
    glm::vec3 c;
    float r;
};

Sphere worldSphere(const Collider& s) {
    return {transformPoint(s.worldMatrix, s.center), s.radius * maxScale(s.worldMatrix)};
}

bool sphereSphere(const Sphere& a, const Sphere& b) {
    const glm::vec3 d = a.c - b.c;
    const float r = a.r + b.r;
    return glm::dot(d, d) <= r * r;
}

bool sphereBox(const Sphere& s, const Collider& box) {
    const glm::mat4& m = box.worldMatrix;
    const glm::vec3 centre = transformPoint(m, box.center);
    const glm::vec3 d = s.c - centre;
    glm::vec3 closest = centre;
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 col = column(m, i);
        const float len = glm::length(col);
        if (len == 0.0f)
            return false;
        const glm::vec3 axis = col / len;
        const float half = std::abs(box.size[i]) * 0.5f * len;
        closest += std::clamp(glm::dot(d, axis), -half, half) * axis;
    }
    const glm::vec3 e = s.c - closest;
    return glm::dot(e, e) <= s.r * s.r;
}

// Closest point on triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
glm::vec3 closestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

bool sphereMesh(const Sphere& s, const Collider& mc) {
    if (!mc.mesh)
        return false;
    const auto& v = mc.mesh->vertices();
    const auto& t = mc.mesh->triangles();
    glm::vec3 centre;
    float radius;
    mc.meshBounds(centre, radius);
    if (radius < 0.0f)
        return false;
    // Cheap rejection against the mesh's bounding sphere before the triangles.
    const Sphere bounds{transformPoint(mc.worldMatrix, centre), radius * maxScale(mc.worldMatrix)};
    if (!sphereSphere(s, bounds))
        return false;
    const float r2 = s.r * s.r;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        if (t[i] >= v.size() || t[i + 1] >= v.size() || t[i + 2] >= v.size())
            continue;
        const glm::vec3 a = transformPoint(mc.worldMatrix, v[t[i]]);
        const glm::vec3 b = transformPoint(mc.worldMatrix, v[t[i + 1]]);
        const glm::vec3 c = transformPoint(mc.worldMatrix, v[t[i + 2]]);
        const glm::vec3 d = closestOnTriangle(s.c, a, b, c) - s.c;
        if (glm::dot(d, d) <= r2)
            return true;
    }
    return false;
}

bool sphereAgainst(const Collider& sphere, const Collider& other) {
    const Sphere s = worldSphere(sphere);
    switch (other.shape()) {
        case ColliderShape::Sphere:
            return sphereSphere(s, worldSphere(other));
        case ColliderShape::Box:
            return sphereBox(s, other);
        case ColliderShape::Mesh:
            return sphereMesh(s, other);
    }
    return false;
}
}  // namespace

Collider::Collider(ColliderShape shape) : shape_(shape), id_(g_nextId.fetch_add(1)) {}

void Collider::meshBounds(glm::vec3& centre, float& radius) const {
    const bool same = !boundsOf_.owner_before(mesh) && !mesh.owner_before(boundsOf_) && !boundsOf_.expired();
    if (!same || !mesh || boundsVersion_ != mesh->version()) {
        boundsOf_ = mesh;
        boundsVersion_ = mesh ? mesh->version() : 0;
        boundsRadius_ = -1.0f;
        if (mesh && !mesh->vertices().empty()) {
            const auto& v = mesh->vertices();
            glm::vec3 lo = v[0], hi = v[0];
            for (const glm::vec3& p : v) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            boundsCentre_ = (lo + hi) * 0.5f;
            boundsRadius_ = glm::length(hi - boundsCentre_);
        }
    }
    centre = boundsCentre_;
    radius = boundsRadius_;
}

Collider::~Collider() {
    if (world_)
        world_->remove(*this);
}

bool overlaps(const Collider& a, const Collider& b) {
    if (a.shape() == ColliderShape::Sphere)
        return sphereAgainst(a, b);
    if (b.shape() == ColliderShape::Sphere)
        return sphereAgainst(b, a);
    return false;
}

}  // namespace engine::physics
