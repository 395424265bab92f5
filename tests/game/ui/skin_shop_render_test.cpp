// The carousel on the ready screen and the shop drawn offscreen: every visible
// cell and every goods item shows its painted icon in its slot.
#include <gtest/gtest.h>

#include "ScreensHarness.h"
#include "ScreensOffscreen.h"
#include "game/data/Entities.h"
#include "game/data/GameData.h"
#include "game/data/JsonUtils.h"
#include "game/data/LanguagesManager.h"
#include "game/data/Tables.h"
#include "game/ui/ShopLayer.h"
#include "tests/support/GameStateGuards.h"

namespace arcroll::testing {
namespace {

class SkinShopRender : public ScreensOffscreen {
protected:
    // The shipped tables, texts included, so the screens read as a player sees them.
    void SetUp() override {
        ScreensOffscreen::SetUp();
        SkinTable::Instance()->Reload();
    }
    // True when some point of a 3 x 3 grid over `icon` is far from the colour `bg` (an icon drawn there).
    bool iconDrawn(const engine::GameObject* icon, glm::ivec3 bg) const {
        for (float u : {0.3f, 0.5f, 0.7f}) {
            for (float v : {0.3f, 0.5f, 0.7f}) {
                const glm::ivec3 c = colourAt(icon, {u, v});
                if (std::abs(c.r - bg.r) + std::abs(c.g - bg.g) + std::abs(c.b - bg.b) > 90) {
                    return true;
                }
            }
        }
        return false;
    }

    testsupport::ShippedTables tables_;
};

TEST_F(SkinShopRender, TheCarouselShowsEverySkinIconInItsCell) {
    ScreensHarness s;
    LanguagesManager::Instance()->InitLanguage();
    GameData::SetGameSceneEnterCnt(1);
    ASSERT_TRUE(s.load({note(60.0f, BlockType::Normal, 180, 60)}));
    s.runSeconds(1.0);
    GameUILayer* hud = GameUILayer::Instance();
    ASSERT_TRUE(hud && hud->tr_skinRoot->activeSelf());
    grab("ARCROLL_CAROUSEL_SHOT");
    int checked = 0;
    for (const auto& [index, ref] : hud->scroller->activeCells()) {
        auto* cell = dynamic_cast<GameUISkinItem*>(ref.get());
        ASSERT_NE(cell, nullptr);
        const auto r = cell->getComponent<engine::ui::RectTransform>()->screenRect();
        if (r.x < 0 || r.xMax() > kWidth) {
            continue;  // partly off screen
        }
        EXPECT_EQ(cell->img_icon->sprite, std::to_string(cell->skinData.ID));
        EXPECT_TRUE(iconDrawn(cell->img_icon->gameObject(), {0x1A, 0x1C, 0x3D})) << cell->skinData.ID;
        ++checked;
    }
    EXPECT_GE(checked, 3);
}

TEST_F(SkinShopRender, TheShopShowsEveryGoodsIconInItsSlot) {
    ScreensHarness s;
    LanguagesManager::Instance()->InitLanguage();
    ShopEntity::getInstance().initWith(JsonUtils::LoadLocalJsonToList<ShopData>("shopList"));
    ASSERT_FALSE(ShopEntity::getInstance().list.empty());
    // A tab layer: it opens into the screen it is a tab of, here the canvas itself.
    LayerManager::ShowLayer(Consts::Layer::ShopLayer,
                            engine::GameObject::find("Canvas/SafeArea")->transform());
    ShopLayer* shop = ShopLayer::s_instance;
    ASSERT_NE(shop, nullptr);
    s.h.run(2);
    grab("ARCROLL_SHOP_SHOT");
    ASSERT_GE(shop->items().size(), 6u);
    for (const auto& ref : shop->items()) {
        engine::GameObject* icon = ref->findChild("icon");
        EXPECT_TRUE(iconDrawn(icon, {0x1A, 0x1C, 0x3D})) << ref->name();
    }
    shop->onClickTabScene();
    s.h.run(2);
    grab("ARCROLL_SHOP_SCENES_SHOT");
    ASSERT_GE(shop->items().size(), 3u);
    for (const auto& ref : shop->items()) {
        EXPECT_TRUE(iconDrawn(ref->findChild("icon"), {0x1A, 0x1C, 0x3D})) << ref->name();
    }
}

}  // namespace
}  // namespace arcroll::testing
