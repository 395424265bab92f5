/*
 * Builds cone, cylinder, box and rectangle meshes from a few size fields, and builds them again
 * when something they depend on has changed. Control runs from awake, which builds at once,
 * through start and update, which compare the remembered state with the current one, to rebuild,
 * which calls the shape's own build and then records that state. The builds write through Writer,
 * which empties the mesh first and recomputes the normals last.
 */
#include "game/gameplay/MeshPrimitives.h"

#include <cmath>

#include <glm/trigonometric.hpp>

namespace arcroll {

namespace {
// Holds a reference to the mesh, so it must not outlive it. Call finish after the last triangle,
// because the normals come from the triangles present at that moment.
struct Writer {
    engine::render::Mesh& m;
    explicit Writer(engine::render::Mesh& mesh) : m(mesh) { m.clear(); }
    // Pushes a position and its uv together so both buffers keep the same length, and returns the
    // new vertex's index for use in tri.
    std::uint32_t add(glm::vec3 p, glm::vec2 uv) {
        m.vertexBuffer().push_back(p);
        m.uvBuffer().push_back(uv);
        return static_cast<std::uint32_t>(m.vertexBuffer().size() - 1);
    }
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        m.triangleBuffer().insert(m.triangleBuffer().end(), {a, b, c});
    }
    void finish() { m.recalculateNormals(); }
};

// Point 0 lies on the +z axis. With s = 6, i = 1 gives 60 + 90 = 150 degrees, and i = s comes
// round to the direction of i = 0.
float rimAngle(int i, int s) {
    return glm::radians(360.0f / static_cast<float>(s) * static_cast<float>(i) + 90.0f);
}
}  // namespace

void DrawMeshPrimitive::awake() {
    meshFilter_ = getComponent<engine::render::MeshFilter>();
    meshCollider_ = getComponent<engine::physics::MeshCollider>();
    // Every shape is built as soon as it is made, so a pooled piece has its mesh
    // before its first frame in play; later builds follow the fields.
    rebuild();
}

// Looks both components up again, which picks up a filter or collider added after awake.
void DrawMeshPrimitive::start() {
    meshFilter_ = getComponent<engine::render::MeshFilter>();
    meshCollider_ = getComponent<engine::physics::MeshCollider>();
    if (buildsAtStart())
        update();  // builds unless nothing changed since it was made
}

void DrawMeshPrimitive::update() {
    auto* filter = meshFilter_.get();
    if (!filter || !filter->mesh)
        return;
    const engine::render::Mesh* mesh = filter->mesh.get();
    // The mesh pointer and version catch a swapped or foreign-written mesh that the fields alone
    // would not show.
    if (builds_ > 0 && shape() == built_ && mesh == builtMesh_ && mesh->version() == builtVersion_ &&
        isEnableMeshCollider == builtCollider_)
        return;
    rebuild();
}

void DrawMeshPrimitive::rebuild() {
    auto* filter = meshFilter_.get();
    if (!filter || !filter->mesh)
        return;
    build(*filter->mesh);
    if (auto* c = meshCollider_.get(); c && isEnableMeshCollider)
        c->setMesh(filter->mesh);
    // Recorded after the build: the build itself writes to the mesh, so a version read earlier
    // could look like a foreign write and force another build next frame.
    built_ = shape();
    builtMesh_ = filter->mesh.get();
    builtVersion_ = filter->mesh->version();
    builtCollider_ = isEnableMeshCollider;
    ++builds_;
}

void DrawMeshCone::build(engine::render::Mesh& mesh) const {
    // Fewer than three sides enclose no area, so smaller values count as 3.
    const int s = smooth < 3 ? 3 : smooth;
    Writer w(mesh);
    w.add({0, height, 0}, {0.5f, 1.0f});
    // Makes s + 1 rim points: the last repeats the first position with u = 1, so the texture does
    // not run backwards across the closing side.
    for (int i = 0; i <= s; ++i) {
        const float a = rimAngle(i, s);
        w.add({radius * std::cos(a), 0, radius * std::sin(a)}, {static_cast<float>(i) / s, 0});
    }
    for (int k = 2; k <= s + 1; ++k)
        w.tri(0, k, k - 1);
    // The base gets its own centre and rim, as its uvs differ from the side's. With s = 6 the apex
    // is 0, the side rim 1..7, the centre 8 and the base rim 9..14.
    const std::uint32_t centre = w.add({0, 0, 0}, {0.5f, 0.5f});
    const std::uint32_t rim0 = centre + 1;
    for (int i = 0; i < s; ++i) {
        const float a = rimAngle(i, s);
        w.add({radius * std::cos(a), 0, radius * std::sin(a)},
              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 1; i < s; ++i)
        w.tri(rim0 + i - 1, rim0 + i, centre);
    // This rim has no repeated point, so the last wedge returns to rim0.
    w.tri(rim0 + s - 1, rim0, centre);
    w.finish();
}

void DrawMeshCylinder::build(engine::render::Mesh& mesh) const {
    const int s = smooth < 3 ? 3 : smooth;
    const float h = height / 2.0f;
    Writer w(mesh);
    for (int i = 0; i <= s; ++i) {
        const float a = rimAngle(i, s);
        const float x = radius * std::cos(a), z = radius * std::sin(a);
        w.add({x, h, z}, {static_cast<float>(i) / s, 1});
        w.add({x, -h, z}, {static_cast<float>(i) / s, 0});
    }
    for (int i = 0; i < s; ++i) {
        // Step i stores its top at 2i and its bottom at 2i + 1, so a is the bottom of the next
        // step. For i = 0 the side becomes triangles (0, 2, 1) and (2, 3, 1).
        const std::uint32_t a = 3 + 2 * i;
        w.tri(a - 3, a - 1, a - 2);
        w.tri(a - 1, a, a - 2);
    }
    for (const bool top : {true, false}) {
        const float y = top ? h : -h;
        const std::uint32_t centre = w.add({0, y, 0}, {0.5f, 0.5f});
        const std::uint32_t rim0 = centre + 1;
        for (int i = 0; i < s; ++i) {
            const float a = rimAngle(i, s);
            w.add({radius * std::cos(a), y, radius * std::sin(a)},
                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int i = 1; i < s; ++i) {
            // The two caps wind in opposite directions so that they face away from each other.
            if (top) {
                w.tri(centre, rim0 + i, rim0 + i - 1);
            } else {
                w.tri(rim0 + i - 1, rim0 + i, centre);
            }
        }
        if (top) {
            w.tri(centre, rim0, rim0 + s - 1);
        } else {
            w.tri(rim0 + s - 1, rim0, centre);
        }
    }
    w.finish();
}

void DrawMeshCube::build(engine::render::Mesh& mesh) const {
    const float x = size.x / 2, y = size.y / 2, z = size.z / 2;
    const glm::vec3 corners[24] = {
        {x, y, -z},  {x, -y, -z},  {-x, -y, -z}, {-x, y, -z},  // z = -h
        {x, y, z},   {x, -y, z},   {x, -y, -z},  {x, y, -z},   // x = +h
        {-x, y, -z}, {-x, -y, -z}, {-x, -y, z},  {-x, y, z},   // x = -h
        {x, y, z},   {x, y, -z},   {-x, y, -z},  {-x, y, z},   // y = +h
        {x, -y, z},  {x, -y, -z},  {-x, -y, -z}, {-x, -y, z},  // y = -h
        {x, y, z},   {x, -y, z},   {-x, -y, z},  {-x, y, z},   // z = +h
    };
    const glm::vec2 faceUV[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    Writer w(mesh);
    for (int i = 0; i < 24; ++i)
        w.add(corners[i], faceUV[i % 4]);
    // The last two faces list their corners in the same order as the faces opposite them, so their
    // triangles swap two indices to point outwards.
    const std::uint32_t idx[36] = {0,  1,  2,  0,  2,  3,  4,  5,  6,  4,  6,  7,  8,  9,  10, 8,  10, 11,
                                   12, 13, 14, 12, 14, 15, 16, 18, 17, 16, 19, 18, 20, 22, 21, 20, 23, 22};
    for (int i = 0; i < 36; i += 3)
        w.tri(idx[i], idx[i + 1], idx[i + 2]);
    w.finish();
}

void DrawMeshPlane::build(engine::render::Mesh& mesh) const {
    const float x = size.x / 2, y = size.y / 2;
    Writer w(mesh);
    w.add({-x, y, 0}, {0, 1});
    w.add({x, y, 0}, {1, 1});
    w.add({x, -y, 0}, {1, 0});
    w.add({-x, -y, 0}, {0, 0});
    // Both triangles share the diagonal 1-3 and wind the same way, giving normals towards -z for
    // positive sizes.
    w.tri(0, 1, 3);
    w.tri(1, 2, 3);
    w.finish();
}

}  // namespace arcroll
