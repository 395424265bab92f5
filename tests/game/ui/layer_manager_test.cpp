/*
 * Checks how layers open, close, animate and get their names, using tiny templates written for the
 * test instead of the game's own prefabs. SetUp writes one JSON file per layer and points the
 * engine's resources at them, and TearDown puts the real asset root back. The tests open layers
 * through LayerManager::ShowLayer, then read the parent each one landed under and the manager's
 * static records: curShowLayer, childLayer, curLastLayer and normalLayers. Those records outlive a
 * single call, so the order of opens and closes within a test matters.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ScreensHarness.h"

namespace arcroll::testing {
namespace {

// Layers made from small templates with every open and close mode.
class Layers : public ::testing::Test {
protected:
    // Built with the fixture, so its dataDir is there by the time SetUp writes into it.
    ScreensHarness s;
    std::filesystem::path root;

    void SetUp() override {
        root = s.dataDir / "Resources";
        // An ofstream does not create missing folders, so they must exist before the loop.
        std::filesystem::create_directories(root / "Prefabs/Layers");
        // name, open mode, close mode
        const std::tuple<const char*, int, int> layers[] = {
            {"ShopLayer", 0, 0}, {"SetLayer", 1, 0},      {"RewardLayer", 2, 0},
            {"SongLayer", 3, 0}, {"LanguageLayer", 0, 1}, {"RateLayer", 2, 1},
        };
        // The two numbers go straight into the template's fields: RewardLayer's file gets
        // "mOpenMode": 2 and "mCloseMode": 0. In the tests below, open modes 0 to 3 act as normal,
        // second, popup and child; close mode 0 destroys the layer and 1 hides it.
        for (const auto& [name, open, close] : layers) {
            std::ofstream(root / "Prefabs/Layers" / (std::string(name) + ".json"))
                << R"({"name": ")" << name
                << R"(", "components": [{"type": "LayerBase", "fields": {"mOpenMode": )" << open
                << R"(, "mCloseMode": )" << close << "}}]}";
        }
        engine::Resources::setRoot(root);
        engine::Resources::clearCache();
    }
    void TearDown() override {
        // The resource root is shared by the whole process, so it must not stay on this fixture's
        // folder for later tests.
        engine::Resources::setRoot(std::string(ARCROLL_ASSETS_DIR) + "/Resources");
        engine::Resources::clearCache();
    }
    // The direct parent, not the topmost ancestor; null for a layer at the top of the scene.
    static engine::GameObject* rootOf(LayerBase* layer) { return layer->gameObject()->parent(); }
};

TEST_F(Layers, EachOpenModeHasItsRootAndRecordsItsOwnId) {
    engine::GameObject* safe = engine::GameObject::find("Canvas/SafeArea");
    engine::GameObject* high = engine::GameObject::find("Canvas_High");
    engine::GameObject* holder = engine::GameObject::create("holder", safe);

    LayerBase* normal = LayerManager::ShowLayer(Consts::Layer::ShopLayer);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->mLayer, Consts::Layer::ShopLayer);
    EXPECT_EQ(rootOf(normal), safe);
    EXPECT_EQ(LayerManager::curShowLayer, Consts::Layer::ShopLayer);

    LayerBase* second = LayerManager::ShowLayer(Consts::Layer::SetLayer);
    EXPECT_EQ(rootOf(second), safe);
    LayerBase* popup = LayerManager::ShowLayer(Consts::Layer::RewardLayer);
    EXPECT_EQ(rootOf(popup), high);
    EXPECT_EQ(LayerManager::curShowLayer, Consts::Layer::ShopLayer);  // neither changes it

    // childLayer starts out as SongLayer, so without this different value the check after the open
    // would pass even if nothing were recorded.
    LayerManager::childLayer = Consts::Layer::ShopLayer;
    LayerBase* child = LayerManager::ShowLayer(Consts::Layer::SongLayer, holder->transform());
    EXPECT_EQ(rootOf(child), holder);
    EXPECT_EQ(LayerManager::childLayer, Consts::Layer::SongLayer);
    LayerBase* loose = LayerManager::ShowLayer(Consts::Layer::SongLayer);
    EXPECT_EQ(rootOf(loose), nullptr);  // a child with no parent lands at the top of the scene

    // Opening a Second or PopUp layer twice makes two of them.
    LayerManager::ShowLayer(Consts::Layer::SetLayer);
    LayerManager::ShowLayer(Consts::Layer::RewardLayer);
    EXPECT_EQ(ScreensHarness::openLayers(Consts::Layer::SetLayer), 2);
    EXPECT_EQ(ScreensHarness::openLayers(Consts::Layer::RewardLayer), 2);
}

TEST_F(Layers, AMissingTemplateOrAnIdOutsideTheListGivesNothing) {
    // SetUp writes no template for this id, so there is nothing to load.
    EXPECT_EQ(LayerManager::ShowLayer(Consts::Layer::KeyCollectLayer), nullptr);
    EXPECT_EQ(LayerManager::ShowLayer(static_cast<Consts::Layer>(23)), nullptr);
    // A name depends on the id alone: this layer has no template here and still has one.
    EXPECT_EQ(LayerManager::LayerName(Consts::Layer::GameReliveLayer), "GameReliveLayer");
    EXPECT_EQ(LayerManager::LayerName(Consts::Layer::LoadLayer), "LoadLayer");
    EXPECT_EQ(LayerManager::LayerName(static_cast<Consts::Layer>(-1)), "");
    // Failed opens leave all three records at their starting values.
    EXPECT_EQ(LayerManager::curShowLayer, Consts::Layer::MainLayer);
    EXPECT_EQ(LayerManager::childLayer, Consts::Layer::SongLayer);
    EXPECT_EQ(LayerManager::curLastLayer, Consts::Layer::MainLayer);
}

TEST_F(Layers, ClosingDestroysOrHidesAndOnlyDestroyingIsRemembered) {
    LayerBase* popup = LayerManager::ShowLayer(Consts::Layer::RewardLayer);
    // The Ref turns false once its layer is destroyed, while the raw pointer would dangle and
    // could not be tested.
    engine::Ref<LayerBase> popupRef(popup);
    popup->Close();
    EXPECT_FALSE(popupRef);
    EXPECT_EQ(LayerManager::curLastLayer,
              Consts::Layer::RewardLayer);  // Normal close, whatever the open mode

    LayerBase* hidden = LayerManager::ShowLayer(Consts::Layer::LanguageLayer);
    engine::Ref<LayerBase> hiddenRef(hidden);
    hidden->Close();
    ASSERT_TRUE(hiddenRef);
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
    // Still the popup closed earlier, since hiding records nothing.
    EXPECT_EQ(LayerManager::curLastLayer, Consts::Layer::RewardLayer);

    // A hidden layer is made anew by the next open, unless it was registered as a normal layer.
    LayerBase* again = LayerManager::ShowLayer(Consts::Layer::LanguageLayer);
    // The hidden layer is still alive, so the new one cannot share its address and the comparison
    // is sound.
    EXPECT_NE(again, hidden);
    again->Close();
    LayerManager::normalLayers[Consts::Layer::LanguageLayer] = hidden;
    EXPECT_EQ(LayerManager::ShowLayer(Consts::Layer::LanguageLayer), hidden);
    EXPECT_TRUE(hidden->gameObject()->activeSelf());
    EXPECT_EQ(LayerManager::curShowLayer, Consts::Layer::LanguageLayer);
}

TEST_F(Layers, PopAnimationsRunOnTheirEases) {
    engine::GameObject* box = engine::GameObject::create("box", engine::GameObject::find("Canvas_High"));
    LayerManager::layerShowAni(*box->transform());
    // The scale drops to zero within the call itself, before a frame has run.
    EXPECT_FLOAT_EQ(box->transform()->localScale().x, 0.0f);
    // Opening overshoots to 1.1 at 0.3 seconds and settles at 1.0 by 0.4.
    s.runSeconds(0.3);
    EXPECT_NEAR(box->transform()->localScale().x, 1.1f, 1e-3);
    s.runSeconds(0.1);
    EXPECT_NEAR(box->transform()->localScale().x, 1.0f, 1e-3);
    bool closed = false;
    LayerManager::layerCloseAni(*box->transform(), [&] { closed = true; });
    s.runSeconds(0.1);
    EXPECT_NEAR(box->transform()->localScale().x, 1.2f, 1e-3);
    EXPECT_FALSE(closed);
    // Closing swells to 1.2 in 0.1 seconds, then shrinks to zero by about 0.3; the extra 0.01
    // carries the last frame past the end, where the callback has run.
    s.runSeconds(0.21);
    EXPECT_NEAR(box->transform()->localScale().x, 0.0f, 1e-3);
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace arcroll::testing
