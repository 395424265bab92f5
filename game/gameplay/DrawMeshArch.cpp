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
    auto point = [](float r, float thetaDeg, float z) {
        const float t = glm::radians(thetaDeg);
        return glm::vec3(r * std::sin(t), r * std::cos(t), z);
    };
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

    engine::render::Mesh& m = *mesh_;
    m.clear();
    auto& v = m.vertexBuffer();
    auto& uv = m.uvBuffer();
    auto& tri = m.triangleBuffer();
    v.reserve(static_cast<std::size_t>(6 * s + 14));
    uv.reserve(v.capacity());
    tri.reserve(static_cast<std::size_t>(18 * s + 12));
    auto add = [&](glm::vec3 p, glm::vec2 t) {
        v.push_back(p);
        uv.push_back(t);
    };
    const float fs = static_cast<float>(s);

    const auto front = static_cast<std::uint32_t>(v.size());
    for (int k = 0; k <= s; ++k) {
        add(at(R, k, 0), {k / fs, 62 / H});
        add(at(Ri, k, 0), {k / fs, 24 / H});
    }
    const glm::vec2 wallUV[4] = {{0, 110 / H}, {0, 86 / H}, {39 / W, 110 / H}, {39 / W, 86 / H}};
    const auto wallA = static_cast<std::uint32_t>(v.size());
    const float half = size / 2.0f;
    add(point(R, half, 0), wallUV[0]);
    add(point(Ri, half, 0), wallUV[1]);
    add(point(R, half, D), wallUV[2]);
    add(point(Ri, half, D), wallUV[3]);
    const auto wallB = static_cast<std::uint32_t>(v.size());
    add(point(R, -half, D), wallUV[0]);
    add(point(Ri, -half, D), wallUV[1]);
    add(point(R, -half, 0), wallUV[2]);
    add(point(Ri, -half, 0), wallUV[3]);
    const auto outer = static_cast<std::uint32_t>(v.size());
    for (int k = 0; k <= s; ++k) {
        add(at(R, k, D), {k / fs, 24 / H});
        add(at(R, k, 0), {k / fs, 0});
    }
    const auto inner = static_cast<std::uint32_t>(v.size());
    for (int k = 0; k <= s; ++k) {
        add(at(Ri, k, 0), {k / fs, 86 / H});
        add(at(Ri, k, D), {k / fs, 62 / H});
    }

    for (const std::uint32_t first : {front, outer, inner}) {
        for (int k = 0; k < s; ++k) {
            const std::uint32_t i = first + 2 * static_cast<std::uint32_t>(k);
            tri.insert(tri.end(), {i, i + 2, i + 1, i + 2, i + 3, i + 1});
        }
    }
    for (const std::uint32_t w : {wallA, wallB}) {
        tri.insert(tri.end(), {w + 2, w + 1, w, w + 2, w + 3, w + 1});
    }
    m.markChanged();
    if (auto* c = meshCollider.get()) {
        c->setEnabled(isEnableMeshCollider);
        if (isEnableMeshCollider)
            c->setMesh(mesh_);
    }
}

}  // namespace arcroll
