#include <gtest/gtest.h>

#include "LevelHarness.h"
#include "engine/render/RenderSettings.h"
#include "game/gameplay/MaterialColor.h"
#include "game/gameplay/MeshPrimitives.h"
#include "game/gameplay/SceneDressing.h"
#include "game/gameplay/SceneScript.h"

namespace arcroll::testing {
namespace {

TEST(Pools, ReuseInOrderAndReleaseRules) {
    LevelHarness h;  // every pool holds 4 instances
    PoolManager& pools = PoolManager::Instance();
    PoolUtils& arches = *pools._poolUtils.at("Arch");
    EXPECT_EQ(arches.size(), 4u);
    engine::GameObject* a = pools.CreatePref("Arch");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->activeSelf());  // the caller activates it
    EXPECT_EQ(a->name(), "Arch");
    EXPECT_EQ(arches.size(), 3u);
    a->setActive(true);
    pools.Release(a);
    pools.Release(a);  // a second release must not queue it twice
    EXPECT_EQ(arches.size(), 4u);
    EXPECT_EQ(a->parent(), pools.poolRoot());
    for (int i = 0; i < 3; ++i)
        pools.CreatePref("Arch");
    EXPECT_EQ(pools.CreatePref("Arch"), a);  // first in, first out

    // An empty pool makes an instance on demand; a name without a template gives nothing.
    for (int i = 0; i < 4; ++i)
        pools.CreatePref("Tunnel");
    EXPECT_NE(pools.CreatePref("Tunnel"), nullptr);
    EXPECT_EQ(pools.CreatePref("NoSuchThing"), nullptr);

    // An object whose name is no pool's (a star renamed to its milestone) is destroyed.
    engine::GameObject* star = pools.CreatePref("star");
    star->setName("2");
    engine::Ref<engine::GameObject> starRef(star);
    pools.Release(star);
    EXPECT_FALSE(starRef);
    pools.Release(nullptr);
}

TEST(Pools, ReleasingAnElementReturnsItsKeyAndArrow) {
    LevelHarness h;
    PoolManager& pools = PoolManager::Instance();
    engine::GameObject* obj = pools.CreatePref("Arch");
    obj->setActive(true);
    auto* b = obj->addComponent<BlockScript>();
    b->init(note(1.0f, BlockType::Normal, 0, 60), engine::Color::white(), true, true, true);
    ASSERT_TRUE(b->_keyObj && b->_arrowObj);
    engine::GameObject* key = b->_keyObj.get();
    const std::size_t keysBefore = pools._poolUtils.at("Key")->size();
    pools.Release(obj);
    EXPECT_EQ(obj->getComponent<BlockScript>(), nullptr);
    EXPECT_EQ(key->parent(), pools.poolRoot());
    EXPECT_EQ(pools._poolUtils.at("Key")->size(), keysBefore + 1);
    // Clear destroys what is queued and forgets the pools; an instance out of its pool is left alone.
    engine::GameObject* out = pools.CreatePref("diamond");
    engine::Ref<engine::GameObject> outRef(out), keyRef(key);
    pools.Clear();
    EXPECT_TRUE(pools._poolUtils.empty());
    EXPECT_FALSE(keyRef);
    EXPECT_TRUE(outRef);
}

TEST(Colours, ReceiversFadeInAndStaleOnesArePruned) {
    LevelHarness h;
    ASSERT_TRUE(h.load({note(5.0f, BlockType::Normal, 0, 60)}));
    SceneScript* scene = SceneScript::Instance();
    ASSERT_NE(scene, nullptr);
    auto receivers = scene->gameObject()->getComponentsInChildren<MaterialColor>(true);
    ASSERT_FALSE(receivers.empty());
    MaterialColor* fading = scene->gameObject()->findChild("halo")->getComponent<MaterialColor>();
    ASSERT_NE(fading, nullptr);
    auto* renderer = fading->getComponent<engine::render::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    const engine::Color theme = h.level->getCurColor();
    EXPECT_EQ(renderer->material().getColor("_Color").r, theme.r);
    EXPECT_EQ(renderer->material().getColor("_Color").a, 0.0f);
    h.run(30);  // a quarter second: half way in
    EXPECT_NEAR(renderer->material().getColor("_Color").a, 0.5f, 0.02f);
    h.run(40);
    EXPECT_EQ(renderer->material().getColor("_Color").a, 1.0f);

    // A receiver that does not fade shows at full alpha at once.
    engine::GameObject* still = engine::GameObject::create("still");
    still->setActive(false);
    still->addComponent<engine::render::MeshRenderer>()->material().setColor("_Color", {0, 0, 0, 0.3f});
    auto* mc = still->addComponent<MaterialColor>();
    mc->isAlphaChange = false;
    still->setActive(true);
    EXPECT_EQ(still->getComponent<engine::render::MeshRenderer>()->material().getColor("_Color"),
              (engine::Color{theme.r, theme.g, theme.b, 1.0f}));

    // Recolouring after the dressing is gone keeps only the live receivers.
    MaterialColorManager::setColor(1, 1, 1, 1);  // drops what earlier levels left behind
    const std::size_t listed = MaterialColorManager::count();
    engine::destroy(scene->gameObject());
    h.run();
    MaterialColorManager::setColor(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_EQ(MaterialColorManager::count(), listed - receivers.size());
    EXPECT_EQ(still->getComponent<engine::render::MeshRenderer>()->material().getColor("_Color"),
              (engine::Color{0.25f, 0.5f, 0.75f, 1.0f}));
}

// A shape follows its fields from frame to frame, and only builds when they change.
TEST(MeshPrimitives, FollowTheirFieldsAndBuildOnlyOnChange) {
    LevelHarness h;
    engine::GameObject* obj = engine::GameObject::create("piece");
    auto* filter = obj->addComponent<engine::render::MeshFilter>();
    auto* cylinder = obj->addComponent<DrawMeshCylinder>();
    h.run();
    EXPECT_EQ(cylinder->builds(), 1);
    h.run(10);
    EXPECT_EQ(cylinder->builds(), 1);
    EXPECT_FLOAT_EQ(filter->mesh->vertices()[0].y, 0.5f);
    cylinder->height = 3.0f;
    h.run();
    EXPECT_EQ(cylinder->builds(), 2);
    EXPECT_FLOAT_EQ(filter->mesh->vertices()[0].y, 1.5f);
    // Someone else wrote the mesh: the shape is put back on the next frame.
    filter->mesh->clear();
    filter->mesh->markChanged();
    h.run();
    EXPECT_EQ(cylinder->builds(), 3);
    EXPECT_EQ(filter->mesh->vertices().size(), 2u * 7 + 2 * 7);
}

TEST(SceneDressing, ScriptFogRampAndParticles) {
    LevelHarness h;
    ASSERT_TRUE(h.load({note(5.0f, BlockType::Normal, 0, 60)}));
    SceneScript* scene = SceneScript::Instance();
    ASSERT_TRUE(scene->scene_Circle && scene->eff_changeColorCircle && scene->effChangeScene);
    EXPECT_FALSE(scene->scene_Circle->gameObject()->activeSelf());  // hidden until its first frame
    h.run();
    EXPECT_TRUE(scene->scene_Circle->gameObject()->activeSelf());
    EXPECT_TRUE(engine::render::RenderSettings::current().fog);
    scene->changeColorEff();
    EXPECT_TRUE(scene->eff_changeColorCircle->isPlaying());
    EXPECT_FALSE(scene->effChangeScene->isPlaying());

    // The grid's ramp: rises to its top once, stops, runs its callback.
    auto* ramp = scene->gameObject()->getComponentInChildren<ShaderParamControl>(true);
    ASSERT_NE(ramp, nullptr);
    int done = 0;
    ramp->durTime = 0.5f;
    ramp->start([&] { ++done; });
    h.run(59);
    EXPECT_TRUE(ramp->isStart);
    h.run(2);
    EXPECT_FALSE(ramp->isStart);
    EXPECT_EQ(done, 1);
    EXPECT_GE(ramp->material()->getFloat("_Scroll"), ramp->maxValue);
    h.run(10);
    EXPECT_EQ(done, 1);

    // Ambient particles drift along the track only while the run plays.
    auto* drift = scene->gameObject()->getComponentInChildren<ParticleControl>(true);
    ASSERT_TRUE(drift && drift->effect);
    auto& particles = drift->effect->particles();
    ASSERT_FALSE(particles.empty());
    particles[0].velocity = glm::vec3(0.0f);
    particles[0].lifetime = 100.0f;
    const float z = particles[0].position.z;
    h.run();
    EXPECT_EQ(particles[0].position.z, z);
    ASSERT_TRUE(h.start());
    h.run(10);
    EXPECT_NEAR(particles[0].position.z, z + 0.5f, 1e-4);
}

TEST(Templates, EveryGameplayTemplateLoads) {
    LevelHarness h;
    const std::string root = std::string(ARCROLL_ASSETS_DIR) + "/Resources/Prefabs/";
    for (const char* folder : {"Games", "Effects", "Character", "Scenes"}) {
        const auto errors = engine::checkTemplates(root + folder);
        for (const auto& e : errors)
            ADD_FAILURE() << e.toString();
    }
    std::vector<engine::TemplateError> errors;
    EXPECT_TRUE(engine::Template::loadFile(root + "Layers/GameLayer.json", &errors));
    for (const auto& e : errors)
        ADD_FAILURE() << e.toString();
    // A scene has the pieces the dressing looks for; the palette has at least four colours.
    for (int n = 1; n <= 3; ++n) {
        auto tpl = engine::Resources::load<engine::Template>("Prefabs/Scenes/scene_" + std::to_string(n));
        ASSERT_TRUE(tpl);
        for (const char* path : {"Scene_Common/Eff_Change", "Scene_Cicle", "Scene_Cicle/gridLine",
                                 "Scene_Cicle/eff_changeColor"}) {
            EXPECT_NE(tpl->root()->findChild(path), nullptr) << n << " " << path;
        }
    }
    auto layer = engine::Resources::load<engine::Template>("Prefabs/Layers/GameLayer");
    ASSERT_TRUE(layer);
    const auto* gameLayer = layer->root()->getComponent<GameLayer>();
    ASSERT_NE(gameLayer, nullptr);
    EXPECT_GE(gameLayer->listColors.size(), 4u);
}

}  // namespace
}  // namespace arcroll::testing
