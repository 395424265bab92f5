/*
 * Decides whether spheres, boxes and triangle meshes touch in world space, either where they stand
 * or while a sphere moves along a path. overlaps() tests standing shapes through sphereAgainst().
 * firstTouch() cuts a path into straight pieces, tests each as a capsule through capsuleAgainst()
 * and halves the first piece that touches to find the spot; sweptOverlaps() builds on it.
 * Distances are compared squared, and shapes that just touch count as overlapping. Mesh tests go
 * through meshBounds(), which updates a cache inside the collider even though it is const.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {

namespace {
std::atomic<std::uint64_t> g_nextId{1};

// glm stores matrices by column: columns 0 to 2 are the local axes in world space, and their
// lengths are the axis scales.
glm::vec3 column(const glm::mat4& m, int i) {
    return glm::vec3(m[i]);
}
glm::vec3 transformPoint(const glm::mat4& m, const glm::vec3& p) {
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

// Using the largest scale keeps a sphere round: scales 1, 2 and 3 turn a radius of 0.5 into 1.5.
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

// Closest point on triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
glm::vec3 closestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // The corners and edges are ruled out one after another; only a point that projects inside the
    // triangle reaches the last lines.
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    // vc is the unscaled weight of c; at or below zero, p lies on the outer side of edge ab. With
    // a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (1,-1,0), d1 is 4 and d3 is -12, so the
    // fraction is 4 / 16 and the result (1,0,0).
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
    // Dividing by the sum makes the three weights add up to 1, which gives the projection of p
    // onto the triangle's plane.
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
    // A negative radius means the mesh has no vertices, so there is nothing to touch.
    if (radius < 0.0f)
        return false;
    // Cheap rejection against the mesh's bounding sphere before the triangles.
    const Sphere bounds{transformPoint(mc.worldMatrix, centre), radius * maxScale(mc.worldMatrix)};
    if (!sphereSphere(s, bounds))
        return false;
    const float r2 = s.r * s.r;
    // Stops before an incomplete last triple, so the reads of t[i + 1] and t[i + 2] stay in range.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        // A triangle that names a vertex the mesh does not have is skipped; the others still
        // count.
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

// The swept sphere: every point within r of the segment ab.
struct Capsule {
    glm::vec3 a;
    glm::vec3 b;
    float r;
};

glm::vec3 closestOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // With both ends in one place there is no direction to divide by. Such a capsule acts as a
    // plain sphere, which firstTouch() and sweptOverlaps() use to test single points.
    if (len2 <= 0.0f)
        return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

float distance2(const glm::vec3& p, const glm::vec3& q) {
    const glm::vec3 d = p - q;
    return glm::dot(d, d);
}

// Squared distance between segments p1q1 and p2q2 (Ericson 5.1.9).
float segmentSegment2(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2) {
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    // s and t are the fractions along the first and second segment; a and e are the squared
    // lengths, and at 1e-12 or less a segment is treated as a point.
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= 1e-12f && e <= 1e-12f)
        return distance2(p1, p2);
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // The denominator is zero for parallel segments. Any s will do as a start then, so 0
            // is taken and t is worked out from it.
            s = denom != 0.0f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves the segment it is pinned to that end and s is solved again for it. For
            // (0,0,0)-(4,0,0) and (1,1,0)-(1,3,0), t comes out as -0.5 and becomes 0, s is 4 / 16
            // = 0.25, and the squared distance is 1.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return distance2(p1 + d1 * s, p2 + d2 * t);
}

// True when segment ab passes through triangle (v0, v1, v2).
bool segmentCrossesTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& v0, const glm::vec3& v1,
                            const glm::vec3& v2) {
    // Solves a + t * dir = v0 + u * e1 + v * e2 and leaves as soon as u or v falls outside the
    // triangle.
    const glm::vec3 dir = b - a, e1 = v1 - v0, e2 = v2 - v0;
    const glm::vec3 p = glm::cross(dir, e2);
    const float det = glm::dot(e1, p);
    // Near zero the segment runs parallel to the triangle or the triangle has no area. The sign of
    // det is ignored, so a crossing counts from both sides.
    if (std::abs(det) < 1e-12f)
        return false;
    const float inv = 1.0f / det;
    const glm::vec3 s = a - v0;
    const float u = glm::dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f)
        return false;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(dir, q) * inv;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    const float t = glm::dot(e2, q) * inv;
    return t >= 0.0f && t <= 1.0f;
}

// The least distance lies at an end of the segment, at an edge of the triangle, or is zero where
// they cross. The crossing test is needed because a long segment can pierce the middle of a large
// triangle with its ends and all three edges further than r away.
bool capsuleTriangle(const Capsule& c, const glm::vec3& v0, const glm::vec3& v1, const glm::vec3& v2) {
    const float r2 = c.r * c.r;
    if (distance2(closestOnTriangle(c.a, v0, v1, v2), c.a) <= r2 ||
        distance2(closestOnTriangle(c.b, v0, v1, v2), c.b) <= r2)
        return true;
    if (segmentSegment2(c.a, c.b, v0, v1) <= r2 || segmentSegment2(c.a, c.b, v1, v2) <= r2 ||
        segmentSegment2(c.a, c.b, v2, v0) <= r2)
        return true;
    return segmentCrossesTriangle(c.a, c.b, v0, v1, v2);
}

bool capsuleSphere(const Capsule& c, const Sphere& s) {
    const float r = c.r + s.r;
    return distance2(closestOnSegment(s.c, c.a, c.b), s.c) <= r * r;
}

// Squared distance from p to the box (its world matrix may rotate and scale it).
float boxDistance2(const glm::vec3& p, const Collider& box) {
    const glm::mat4& m = box.worldMatrix;
    const glm::vec3 centre = transformPoint(m, box.center);
    const glm::vec3 d = p - centre;
    glm::vec3 closest = centre;
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 col = column(m, i);
        const float len = glm::length(col);
        // An axis scaled to zero has no direction to normalise, so the box is reported as out of
        // reach.
        if (len == 0.0f)
            return std::numeric_limits<float>::max();
        const glm::vec3 axis = col / len;
        // A size of 2 on an axis scaled by 3 gives a half extent of 3. The absolute value keeps
        // the lower clamp limit from passing the upper one when a size is negative.
        const float half = std::abs(box.size[i]) * 0.5f * len;
        closest += std::clamp(glm::dot(d, axis), -half, half) * axis;
    }
    return distance2(p, closest);
}

bool sphereBox(const Sphere& s, const Collider& box) {
    return boxDistance2(s.c, box) <= s.r * s.r;
}

bool capsuleBox(const Capsule& c, const Collider& box) {
    // The distance to a box is convex along a line: its least value on the segment
    // is found by narrowing the interval around it.
    float lo = 0.0f, hi = 1.0f;
    // Each round keeps two thirds of the interval, so 40 rounds narrow it to about 1e-7 of the
    // segment.
    for (int i = 0; i < 40; ++i) {
        const float m1 = lo + (hi - lo) / 3.0f, m2 = hi - (hi - lo) / 3.0f;
        if (boxDistance2(c.a + (c.b - c.a) * m1, box) <= boxDistance2(c.a + (c.b - c.a) * m2, box))
            hi = m2;
        else
            lo = m1;
    }
    return boxDistance2(c.a + (c.b - c.a) * ((lo + hi) * 0.5f), box) <= c.r * c.r;
}

bool capsuleMesh(const Capsule& c, const Collider& mc) {
    if (!mc.mesh)
        return false;
    glm::vec3 centre;
    float radius;
    mc.meshBounds(centre, radius);
    if (radius < 0.0f)
        return false;
    // The bounding sphere is tested first, so a mesh that is out of reach costs no triangle tests.
    if (!capsuleSphere(c, {transformPoint(mc.worldMatrix, centre), radius * maxScale(mc.worldMatrix)}))
        return false;
    const auto& v = mc.mesh->vertices();
    const auto& t = mc.mesh->triangles();
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        if (t[i] >= v.size() || t[i + 1] >= v.size() || t[i + 2] >= v.size())
            continue;
        if (capsuleTriangle(c, transformPoint(mc.worldMatrix, v[t[i]]),
                            transformPoint(mc.worldMatrix, v[t[i + 1]]),
                            transformPoint(mc.worldMatrix, v[t[i + 2]])))
            return true;
    }
    return false;
}

// Picks the capsule test for the other collider's shape; the capsule itself is already in world
// space.
bool capsuleAgainst(const Capsule& c, const Collider& other) {
    switch (other.shape()) {
        case ColliderShape::Sphere:
            return capsuleSphere(c, worldSphere(other));
        case ColliderShape::Box:
            return capsuleBox(c, other);
        case ColliderShape::Mesh:
            return capsuleMesh(c, other);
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

// Ids count up from 1 in the order of construction. The counter is atomic, so colliders made on
// different threads still get different ids.
Collider::Collider(ColliderShape shape) : shape_(shape), id_(g_nextId.fetch_add(1)) {}

void Collider::meshBounds(glm::vec3& centre, float& boundingRadius) const {
    // Two pointers share an owner when neither orders before the other. The expired() check also
    // catches a cache never filled, whose empty pointer would otherwise match a null mesh.
    const bool same = !boundsOf_.owner_before(mesh) && !mesh.owner_before(boundsOf_) && !boundsOf_.expired();
    if (!same || !mesh || boundsVersion_ != mesh->version()) {
        boundsOf_ = mesh;
        boundsVersion_ = mesh ? mesh->version() : 0;
        // Stays negative when there is no mesh or no vertex, which callers read as no contact.
        boundsRadius_ = -1.0f;
        if (mesh && !mesh->vertices().empty()) {
            const auto& v = mesh->vertices();
            glm::vec3 lo = v[0], hi = v[0];
            for (const glm::vec3& p : v) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            boundsCentre_ = (lo + hi) * 0.5f;
            // Half the diagonal of the vertices' box reaches every vertex. A box from (0,0,0) to
            // (2,2,2) gives centre (1,1,1) and radius about 1.73.
            boundsRadius_ = glm::length(hi - boundsCentre_);
        }
    }
    centre = boundsCentre_;
    boundingRadius = boundsRadius_;
}

// The world holds a bare pointer to this collider, so it has to be taken out before the memory
// goes.
Collider::~Collider() {
    if (world_)
        world_->remove(*this);
}

glm::vec3 Collider::worldCentre() const {
    return transformPoint(worldMatrix, center);
}

glm::vec3 SweptPath::at(float t) const {
    const glm::vec3 origin = originFrom + (originTo - originFrom) * t;
    const float from = glm::length(offsetFrom), to = glm::length(offsetTo);
    // Rounding can push the cosine slightly past 1, where acos gives NaN, hence the clamp. An
    // offset of zero length has no direction and counts as no turn.
    const float angle = from > 0.0f && to > 0.0f
                            ? std::acos(std::clamp(glm::dot(offsetFrom, offsetTo) / (from * to), -1.0f, 1.0f))
                            : 0.0f;
    // For a tiny angle the division by its sine below would be unstable, and a straight blend is
    // as good.
    if (angle < 1e-4f)
        return origin + offsetFrom + (offsetTo - offsetFrom) * t;
    // Turned about the axis normal to both offsets, the length blended on the way.
    const glm::vec3 a = offsetFrom / from, b = offsetTo / to;
    const float sinAngle = std::sin(angle);
    // Halfway through a quarter turn from (1,0,0) to (0,1,0) both weights are about 0.707, so the
    // point stays at distance 1; a straight blend would cut in to 0.707.
    const glm::vec3 dir =
        a * (std::sin((1.0f - t) * angle) / sinAngle) + b * (std::sin(t * angle) / sinAngle);
    return origin + dir * (from + (to - from) * t);
}

int SweptPath::pieces() const {
    const float from = glm::length(offsetFrom), to = glm::length(offsetTo);
    if (from <= 0.0f || to <= 0.0f)
        return 1;
    const float angle =
        glm::degrees(std::acos(std::clamp(glm::dot(offsetFrom, offsetTo) / (from * to), -1.0f, 1.0f)));
    // A turn of 45 degrees gives 5 pieces and a half turn 18; no turn still gives 1, so
    // firstTouch() tests at least one piece.
    return std::clamp(static_cast<int>(std::ceil(angle / 10.0f)), 1, 18);
}

// firstTouch() gives 1 for no touch, so a smaller value is a hit. The end point is tested on its
// own as well, as a capsule of zero length.
bool sweptOverlaps(const Collider& sphere, const SweptPath& path, const Collider& other) {
    return firstTouch(sphere, path, other) < 1.0f ||
           (sphere.shape() == ColliderShape::Sphere &&
            capsuleAgainst({path.at(1.0f), path.at(1.0f), worldSphere(sphere).r}, other));
}

float firstTouch(const Collider& sphere, const SweptPath& path, const Collider& other) {
    if (sphere.shape() != ColliderShape::Sphere)
        return 1.0f;
    // The radius comes from the present world matrix and is used for the whole path.
    const float r = worldSphere(sphere).r;
    const int n = path.pieces();
    for (int i = 0; i < n; ++i) {
        const float t0 = static_cast<float>(i) / static_cast<float>(n);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(n);
        const glm::vec3 a = path.at(t0), b = path.at(t1);
        if (!capsuleAgainst({a, b, r}, other))
            continue;
        // A piece that touches at its very start needs no search; for the first piece this returns
        // 0.
        if (capsuleAgainst({a, a, r}, other))
            return t0;
        // The piece up to a point touches the other once the point is past the
        // first touch, so halving the interval finds it.
        float lo = 0.0f, hi = 1.0f;
        // hi marks a length that touches and lo one that does not, apart from the start values.
        // Twenty halvings bring them within about a millionth of the piece.
        for (int k = 0; k < 20; ++k) {
            const float mid = (lo + hi) * 0.5f;
            if (capsuleAgainst({a, a + (b - a) * mid, r}, other))
                hi = mid;
            else
                lo = mid;
        }
        // Uses hi, the side that touches: hi = 0.5 in the second of four pieces gives 0.25 + 0.25
        // * 0.5 = 0.375. The cap keeps a touch at the very end below 1, which stands for none.
        return std::min(t0 + (t1 - t0) * hi, 1.0f - 1e-6f);
    }
    return 1.0f;
}

// The order of the arguments does not matter: whichever is a sphere leads the test. Without a
// sphere the answer is false.
bool overlaps(const Collider& a, const Collider& b) {
    if (a.shape() == ColliderShape::Sphere)
        return sphereAgainst(a, b);
    if (b.shape() == ColliderShape::Sphere)
        return sphereAgainst(b, a);
    return false;
}

}  // namespace engine::physics
