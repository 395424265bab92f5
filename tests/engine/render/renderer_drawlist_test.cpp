// Draw-list culling, ordering and batching, counted through the null backend.
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Engine.h"

namespace engine::render {
namespace {

// Builds a 1 by 1 quad as two triangles over four corners. extraVertices appends points at the
// origin that no triangle uses: the vertex count rises, while the triangle count stays 2 and the
// extents stay the same, because the origin lies inside the quad.
std::shared_ptr<Mesh> square(std::size_t extraVertices = 0) {
    auto m = std::make_shared<Mesh>();
    std::vector<glm::vec3> v = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    v.resize(v.size() + extraVertices, glm::vec3(0.0f));
    const std::uint32_t t[] = {0, 1, 2, 0, 2, 3};
    m->setVertices(v);
    m->setTriangles(t);
    return m;
}

glm::mat4 at(float x, float y, float z) {
    return glm::translate(glm::mat4(1.0f), {x, y, z});
}

Material material(const char* shader, Color c = {1, 1, 1, 1}) {
    Material m(shader);
    m.setColor("_Color", c);
    return m;
}

// Opens the list before each test with an unrotated camera at the origin, so a test only adds
// items and calls finish(). The view looks along +z, which makes an item's depth equal the z
// passed to at().
class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Camera cam;
        list.begin(cameraView({0, 0, 0}, glm::quat(1, 0, 0, 0)), cam.projectionMatrix(1.0f));
    }
    // Depths of the items in drawing order.
    std::vector<float> depths() const {
        std::vector<float> out;
        for (const DrawItem& i : list.items()) {
            out.push_back(i.depth);
        }
        return out;
    }
    DrawList list;
    std::shared_ptr<Mesh> mesh = square();
};

TEST_F(DrawListTest, CullsWhatTheCameraCannotSee) {
    const Material m = material("unlit");
    EXPECT_TRUE(list.add(*mesh, m, at(0, 0, 5)));
    EXPECT_FALSE(list.add(*mesh, m, at(0, 0, -5)));   // behind
    EXPECT_FALSE(list.add(*mesh, m, at(50, 0, 5)));   // far to the side
    EXPECT_FALSE(list.add(*mesh, m, at(0, 0, 500)));  // past the far plane
    // The quad spans x from 2.7 to 3.7, so testing its centre point alone would drop it.
    EXPECT_TRUE(list.add(*mesh, m, at(3.2f, 0, 5)));  // centre outside, edge inside the view
    // The scaled quad still lies flat at z = -0.5, behind the camera, so only a bound with depth
    // can keep it. Its half diagonal is 4 * 0.707, about 2.83, and a sphere of that radius reaches
    // z = 2.33.
    EXPECT_TRUE(list.add(*mesh, m, glm::scale(at(0, 0, -0.5f), glm::vec3(4.0f))));  // big enough to reach in
    Mesh empty;
    // An empty mesh is refused without counting as culled, so four refusals give a culledCount()
    // of 3.
    EXPECT_FALSE(list.add(empty, m, at(0, 0, 5)));
    list.finish();
    EXPECT_EQ(list.items().size(), 3u);
    EXPECT_EQ(list.culledCount(), 3u);
}

TEST_F(DrawListTest, OpaqueFrontToBackAlphaBackToFrontAdditiveGrouped) {
    const Material red = material("unlit", {1, 0, 0, 1});
    const Material blue = material("unlit", {0, 0, 1, 1});
    // Same shader as red and blue; the alpha of 0.5 alone moves it to the blended items.
    const Material glass = material("unlit", {1, 1, 1, 0.5f});
    const Material tint = material("fogged", {0, 1, 0, 0.5f});
    const Material glow = material("additive");
    // Depths and materials go in mixed, so keeping insertion order would fail. Opaque items group
    // by material before depth: blue at 12 is drawn ahead of red at 6 because its group starts at
    // 3.
    list.add(*mesh, red, at(0, 0, 9));
    list.add(*mesh, glass, at(0, 0, 4));
    list.add(*mesh, blue, at(0, 0, 3));
    list.add(*mesh, red, at(0, 0, 6));
    list.add(*mesh, glow, at(0, 0, 8));
    list.add(*mesh, blue, at(0, 0, 12));
    list.add(*mesh, glass, at(0, 0, 10));
    list.add(*mesh, tint, at(0, 0, 7));
    list.add(*mesh, glow, at(0, 0, 11));
    list.finish();
    // Blue's nearest (3) is nearer than red's (6); the translucent ones far first;
    // the additive ones last, together.
    EXPECT_EQ(depths(), (std::vector<float>{3, 12, 6, 9, 10, 7, 4, 11, 8}));
    EXPECT_EQ(list.items()[4].blend, BlendMode::Alpha);
    EXPECT_EQ(list.items()[7].blend, BlendMode::Additive);
    // Two merged opaque batches; glass / tint / glass cannot merge across each other.
    ASSERT_EQ(list.batches().size(), 6u);
    // The batches are blue {3, 12}, red {6, 9}, glass 10, tint 7, glass 4 and glow {11, 8}.
    // Joining the two glass items would draw one of them on the wrong side of the tint.
    EXPECT_TRUE(list.batches()[0].merged);
    EXPECT_TRUE(list.batches()[1].merged);
    EXPECT_FALSE(list.batches()[2].merged);
    EXPECT_TRUE(list.batches()[5].merged);
    EXPECT_EQ(list.drawCallCount(), 6u);
}

TEST_F(DrawListTest, EqualMaterialsBatchEvenAsSeparateObjects) {
    // Each instance owns a copy of its material; equal values still batch.
    std::vector<Material> mats;
    mats.reserve(300);
    for (int i = 0; i < 300; ++i) {
        // This gives 100 red and 200 green materials interleaved in depth, so two draw calls are
        // possible only when items are grouped by parameter values.
        mats.push_back(material("lit", i % 3 == 0 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1}));
        mats.back().setFloat("_Scroll", 0.25f);
    }
    for (int i = 0; i < 300; ++i) {
        list.add(*mesh, mats[static_cast<std::size_t>(i)], at(0, 0, 2.0f + static_cast<float>(i) * 0.5f));
    }
    list.finish();
    EXPECT_EQ(list.drawCallCount(), 2u);

    NullRenderBackend backend;
    backend.beginFrame({});
    for (const DrawBatch& b : list.batches()) {
        backend.drawBatch(list, b);
    }
    backend.endFrame();
    EXPECT_EQ(backend.stats().drawCalls, 2);
    EXPECT_EQ(backend.stats().mergedItems, 300);
    EXPECT_EQ(backend.stats().triangles, 600);
}

TEST_F(DrawListTest, BigMeshesAndFullBatchesSplit) {
    const Material m = material("lit");
    // 4 + 4096 = 4100 vertices, over the limit for merging, so this mesh gets a batch of its own.
    auto big = square(DrawList::kMergeVertexLimit);
    auto medium = square(DrawList::kMergeVertexLimit - 8);  // 4092 vertices: 16 fill one batch
    list.add(*big, m, at(0, 0, 3));
    // Sixteen medium meshes hold 65472 vertices and a seventeenth would make 69564, so the vertex
    // total closes the batch. They sit at depths 4 to 20, between the big meshes at 3 and 30.
    for (int i = 0; i < 17; ++i) {
        list.add(*medium, m, at(0, 0, 4.0f + static_cast<float>(i)));
    }
    list.add(*big, m, at(0, 0, 30));
    list.finish();
    // big alone, 16 merged, the 17th alone (unmerged batch of one), big alone.
    ASSERT_EQ(list.batches().size(), 4u);
    EXPECT_FALSE(list.batches()[0].merged);
    EXPECT_EQ(list.batches()[1].count, 16u);
    EXPECT_TRUE(list.batches()[1].merged);
    EXPECT_EQ(list.batches()[2].count, 1u);
    EXPECT_EQ(list.drawCallCount(), 4u);
}

// b, c and d each start as a copy of a and change one thing: an added float, the shader, or the
// alpha by 0.01.
TEST(MaterialKey, DependsOnEveryValue) {
    Material a("lit");
    a.setColor("_Color", {1, 0, 0, 1});
    Material b = a;
    EXPECT_EQ(DrawList::materialKey(a), DrawList::materialKey(b));
    EXPECT_TRUE(DrawList::sameMaterial(a, b));
    b.setFloat("_Scroll", 0.0f);  // a parameter that exists differs from one that does not
    EXPECT_NE(DrawList::materialKey(a), DrawList::materialKey(b));
    EXPECT_FALSE(DrawList::sameMaterial(a, b));
    Material c = a;
    c.setShader("glow");
    EXPECT_NE(DrawList::materialKey(a), DrawList::materialKey(c));
    Material d = a;
    d.setColor("_Color", {1, 0, 0, 0.99f});
    EXPECT_NE(DrawList::materialKey(a), DrawList::materialKey(d));
}

// The scene walk: only active, enabled, visible renderers with meshes are drawn.
TEST(RenderSystemHeadless, DrawsWhatIsActiveInTheScene) {
    Engine engine;
    auto system = RenderSystem::createHeadless(540, 1170);
    system->attach(engine);
    GameObject* cam = GameObject::create("Camera");
    cam->addComponent<Camera>();
    auto addQuad = [](const char* name, glm::vec3 p, GameObject* parent = nullptr) {
        GameObject* o = GameObject::create(name, parent);
        o->transform()->setLocalPosition(p);
        *o->addComponent<MeshFilter>()->mesh = *square();
        auto* r = o->addComponent<MeshRenderer>();
        r->material().setShader("lit");
        return r;
    };
    GameObject* track = GameObject::create("Track");
    track->transform()->setPosition({0, 0, 10});
    for (int i = 0; i < 5; ++i) {
        addQuad("Arch", {0, 0, static_cast<float>(i)}, track);
    }
    // The next three are left out before culling, by the renderer's flag, the component's switch
    // and the object's active state. Only "Behind" reaches the cull test and fails it, hence a
    // culledCount() of 1.
    addQuad("Hidden", {0, 0, 5})->visible = false;
    addQuad("Disabled", {0, 0, 5})->setEnabled(false);
    addQuad("Inactive", {0, 0, 5})->gameObject()->setActive(false);
    addQuad("Behind", {0, 0, -5});
    auto* fx = GameObject::create("Sparks")->addComponent<ParticleSystem>();
    // Filling the particles directly avoids depending on emission. They are drawn as sprites
    // outside the draw list, so items() stays at 5 while they add 3 * 2 triangles.
    fx->particles().resize(3);
    GameObject::create("Quiet")->addComponent<ParticleSystem>();  // no particles: no draw

    engine.step();
    const auto& stats = system->stats();
    EXPECT_EQ(system->drawList().items().size(), 5u);
    EXPECT_EQ(system->drawList().culledCount(), 1u);
    EXPECT_EQ(stats.drawCalls, 2);  // the five arches merged, and the sparks
    EXPECT_EQ(stats.spriteDraws, 1);
    EXPECT_EQ(stats.triangles, 10 + 6);
    EXPECT_EQ(system->drawList().items()[0].depth, 10.0f);  // world placement through the parent
    std::string error;
    EXPECT_FALSE(system->saveScreenshot("unused.png", error));
    EXPECT_NE(error.find("null"), std::string::npos);

    // Once detached, the system no longer draws when the engine steps, so the backend still
    // reports the single frame from before.
    system->detach();
    engine.step();
    EXPECT_EQ(static_cast<NullRenderBackend&>(system->backend()).frameCount(), 1u);
}

}  // namespace
}  // namespace engine::render
