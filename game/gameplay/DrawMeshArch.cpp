#include "game/gameplay/DrawMeshArch.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "game/gameplay/GameplayPorts.h"

namespace arcroll {

namespace {
// Devices at or above this much memory get the finer arch resolution.
constexpr std::int64_t kFineMeshRam = 2'500'000'000LL;
}  // namespace

DrawMeshArch::DrawMeshArch() : mesh_(std::make_shared<engine::render::Mesh>()) {}

DrawMeshArch::DrawMeshArch(const DrawMeshArch& other)
    : Component(other),
      isEnableMeshCollider(other.isEnableMeshCollider),
      radius(other.radius),
      thickness(other.thickness),
      smooth(other.smooth),
      size(other.size),
      depth(other.depth),
      textureWidth(other.textureWidth),
      textureHeight(other.textureHeight),
      mesh_(std::make_shared<engine::render::Mesh>()) {}

void DrawMeshArch::awake() {
    meshFilter = getComponent<engine::render::MeshFilter>();
    meshCollider = getComponent<engine::physics::MeshCollider>();
    // The filter shows the mesh this arch fills.
    if (auto* f = meshFilter.get())
        f->mesh = mesh_;
    // Room for a full ring at this device's resolution, so that a pooled arch
    // never grows its buffers while the level plays, whatever width it is given.
    const auto s =
        static_cast<std::size_t>(segmentCount(360.0f, GameplayPorts::current().deviceFacts().totalRam()));
    mesh_->vertexBuffer().reserve(6 * s + 14);
    mesh_->uvBuffer().reserve(6 * s + 14);
    mesh_->edgeBuffer().reserve(6 * s + 14);
    mesh_->triangleBuffer().reserve(18 * s + 12);
    dirs_.reserve(s + 1);
    // Built once from the template's fields, so a piece that is never resized
    // (a colour gate's ring) shows its shape too.
    refreshMesh();
}

void DrawMeshArch::refreshMesh() {
    refreshMesh(GameplayPorts::current().deviceFacts().totalRam());
}

int DrawMeshArch::segmentCount(float sizeDegrees, std::int64_t totalRamBytes) {
    const float perCircle = totalRamBytes < kFineMeshRam ? 30.0f : 60.0f;
    const float n = sizeDegrees / 360.0f * perCircle;
    if (!std::isfinite(n) || n < 2.0f)
        return 2;
    int s = static_cast<int>(n);
    if (s % 2 != 0)
        ++s;
    return s;
}

void DrawMeshArch::refreshMesh(std::int64_t totalRamBytes) {
    const int s = segmentCount(size, totalRamBytes);
    smooth = s;
    const float R = radius;
    const float Ri = radius - thickness;
    const float D = depth;
    const float W = textureWidth;
    const float H = textureHeight;
    auto theta = [&](int k) { return size / static_cast<float>(s) * static_cast<float>(k) - size / 2.0f; };
    // One sine and cosine per angle, shared by the three strips that use it.
    dirs_.resize(static_cast<std::size_t>(s) + 1);
    for (int k = 0; k <= s; ++k) {
        const float t = glm::radians(theta(k));
        dirs_[static_cast<std::size_t>(k)] = glm::vec2(std::sin(t), std::cos(t));
    }
    auto at = [&](float r, int k, float z) {
        const glm::vec2 d = dirs_[static_cast<std::size_t>(k)];
        return glm::vec3(r * d.x, r * d.y, z);
    };

    // Sized once and written through pointers: the rebuild runs every frame of a
    // shrinking arch, and element-wise appends cost more than the geometry.
    engine::render::Mesh& m = *mesh_;
    // The triangles depend on the segment count alone: a shrinking arch rebuilt at the
    // same count writes (and uploads) only its vertices.
    const bool sameTriangles = builtSegments_ == s && builtTriangles_ == m.triangleVersion() &&
                               m.triangles().size() == static_cast<std::size_t>(18 * s + 12);
    builtSegments_ = s;
    auto& vb = m.vertexBuffer();
    auto& uvb = m.uvBuffer();
    auto& edgeb = m.edgeBuffer();
    auto& trib = m.triangleBuffer();
    vb.resize(static_cast<std::size_t>(6 * s + 14));
    uvb.resize(vb.size());
    edgeb.resize(vb.size());
    trib.resize(static_cast<std::size_t>(18 * s + 12));
    glm::vec3* v = vb.data();
    glm::vec2* uv = uvb.data();
    glm::vec2* edge = edgeb.data();
    std::uint32_t* tri = trib.data();
    std::uint32_t n = 0;
    // Outline coordinates: (along the arch, across the face), each 0..1 over its face, so
    // every face's outline is where one of them reaches 0 or 1. A closed ring has no ends:
    // its seam gets no outline.
    auto add = [&](glm::vec3 p, glm::vec2 t, glm::vec2 e) {
        v[n] = p;
        uv[n] = t;
        edge[n] = e;
        ++n;
    };
    const float fs = static_cast<float>(s);
    const bool closed = size >= 360.0f;
    auto along = [&](int k) { return closed ? 0.5f : static_cast<float>(k) / fs; };

    const std::uint32_t front = n;
    for (int k = 0; k <= s; ++k) {
        add(at(R, k, 0), {k / fs, 62 / H}, {along(k), 1});
        add(at(Ri, k, 0), {k / fs, 24 / H}, {along(k), 0});
    }
    const glm::vec2 wallUV[4] = {{0, 110 / H}, {0, 86 / H}, {39 / W, 110 / H}, {39 / W, 86 / H}};
    // The walls stand at the strips' end angles (+size/2 is angle s, -size/2 angle 0),
    // so they reuse those directions and meet the strips without a seam.
    // A wall's outline coordinates are (radial, depth).
    const std::uint32_t wallA = n;
    add(at(R, s, 0), wallUV[0], {1, 0});
    add(at(Ri, s, 0), wallUV[1], {0, 0});
    add(at(R, s, D), wallUV[2], {1, 1});
    add(at(Ri, s, D), wallUV[3], {0, 1});
    const std::uint32_t wallB = n;
    add(at(R, 0, D), wallUV[0], {1, 1});
    add(at(Ri, 0, D), wallUV[1], {0, 1});
    add(at(R, 0, 0), wallUV[2], {1, 0});
    add(at(Ri, 0, 0), wallUV[3], {0, 0});
    const std::uint32_t outer = n;
    for (int k = 0; k <= s; ++k) {
        add(at(R, k, D), {k / fs, 24 / H}, {along(k), 1});
        add(at(R, k, 0), {k / fs, 0}, {along(k), 0});
    }
    const std::uint32_t inner = n;
    for (int k = 0; k <= s; ++k) {
        add(at(Ri, k, 0), {k / fs, 86 / H}, {along(k), 0});
        add(at(Ri, k, D), {k / fs, 62 / H}, {along(k), 1});
    }

    if (sameTriangles) {
        m.markVerticesChanged();
        updateCollider();
        return;
    }
    std::size_t t = 0;
    auto quad = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t e,
                    std::uint32_t f) {
        tri[t] = a, tri[t + 1] = b, tri[t + 2] = c, tri[t + 3] = d, tri[t + 4] = e, tri[t + 5] = f;
        t += 6;
    };
    for (const std::uint32_t first : {front, outer, inner}) {
        for (int k = 0; k < s; ++k) {
            const std::uint32_t i = first + 2 * static_cast<std::uint32_t>(k);
            quad(i, i + 2, i + 1, i + 2, i + 3, i + 1);
        }
    }
    for (const std::uint32_t w : {wallA, wallB}) {
        quad(w + 2, w + 1, w, w + 2, w + 3, w + 1);
    }
    m.markChanged();
    builtTriangles_ = m.triangleVersion();
    updateCollider();
}

void DrawMeshArch::updateCollider() {
    if (auto* c = meshCollider.get()) {
        c->setEnabled(isEnableMeshCollider);
        if (isEnableMeshCollider)
            c->setMesh(mesh_);
    }
}

}  // namespace arcroll
