/*
 * Drives the ball-skin carousel of the ready screen and the shop layer against a small hand-made
 * catalogue of skins and goods. The fixture fills the skin table and the shop list first, then
 * builds the screens harness, then swaps in a progress port that reads the equipped skin from
 * stored data. Click handlers write to GameData, and the tests compare that with button visibility
 * and the name of the ball object in the level. The last test keeps the screens alive while the
 * preference database is closed, copied and reopened beneath them, to cut purchases short at
 * chosen points.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "PrefsKillPoints.h"
#include "ScreensHarness.h"
#include "engine/storage/Preferences.h"
#include "game/data/Entities.h"
#include "game/data/GameData.h"
#include "game/data/TableTextSource.h"
#include "game/data/Tables.h"
#include "game/ui/ShopLayer.h"

namespace arcroll::testing {
namespace {

using engine::Preferences;

// Four skins: the free default, one by ad, one for 200 diamonds, one either way for 300.
constexpr const char* kSkins =
    "ID\tunlockType\tunlockNum\tdes\n"
    "5001\t2\t0\tdefault\n"
    "5002\t1\t0\tby ad\n"
    "5003\t2\t200\tdiamonds\n"
    "5004\t3\t300\teither\n";

// The ball the level shows follows the stored equipped skin, as in the game.
class StoredSkinProgress : public FakeProgress {
public:
    // Reads the store on each call, so a test that equips a skin does not have to update this
    // object as well.
    int skinId() const override { return GameData::SkinId(); }
};

// The harness is held by pointer so that SetUp can fill the tables before the screens exist and
// TearDown can end it early. The installed port points at the progress member, which outlives the
// harness for that reason.
class SkinShop : public ::testing::Test {
protected:
    void SetUp() override {
        TableTextSource::SetTableTexts([](std::string_view path) -> std::optional<std::string> {
            if (path == "Tables/ballList") {
                return std::string(kSkins);
            }
            return std::nullopt;
        });
        // Has to follow SetTableTexts: the reload is what makes the shared table take its rows
        // from the text above.
        SkinTable::Instance()->Reload();
        // The tests read "0_200_0" as a price of 200 diamonds and "0_0_1" as by ad with no price.
        // "1_0_0" goods need no purchase: Ball 1 is worn with nothing stored.
        ShopEntity::getInstance().initWith({{ShopType::Scene, 1, "1_0_0"},
                                            {ShopType::Scene, 2, "0_300_0"},
                                            {ShopType::Ball, 1, "1_0_0"},
                                            {ShopType::Ball, 2, "0_0_1"},
                                            {ShopType::Ball, 3, "0_200_0"},
                                            {ShopType::Ball, 4, "0_300_1"}});
        s = std::make_unique<ScreensHarness>();
        // Not zero, so the skin button may show; the first-entry test sets it back to 0 and
        // expects the button hidden.
        progress.gameOverCount = 1;
        // Changes one pointer in a copy of the current ports and installs the copy, which leaves
        // the other ports as they were.
        GameplayPorts ports = GameplayPorts::current();
        ports.progress = &progress;
        GameplayPorts::install(ports);
        // With ads off a reward is granted at once, which the ad unlock below relies on.
        GameData::IsNoAds = true;
    }
    void TearDown() override {
        s.reset();
        // The source is shared by the whole process; clearing it keeps these rows out of tests
        // that run later.
        TableTextSource::SetTableTexts(nullptr);
    }

    // Enters a level as the second entry of the day, so the carousel opens by itself, and lets it settle;
    // 5002 is unlocked, so the carousel centres 5003.
    GameUILayer* enterSecondLevel() {
        // Both values must be stored before the load, because entering the level counts the entry
        // (1 becomes 2) and picks the skin to centre.
        GameData::SetLocalSkinData(5002, true);
        GameData::SetGameSceneEnterCnt(1);
        // EXPECT rather than ASSERT, since a fatal gtest check cannot be used in a function that
        // returns a value. Callers check the returned pointer instead.
        EXPECT_TRUE(s->load({note(60.0f, BlockType::Normal, 180, 60)}));
        s->runSeconds(1.0);
        return GameUILayer::Instance();
    }
    // Without a player or a ball the name is empty, and so is the result: find gives npos and
    // substr takes the whole string.
    static std::string ballWorn() {
        PlayerScript* ball = PlayerScript::Instance();
        const std::string name = ball && ball->obj_ball ? ball->obj_ball->name() : "";
        return name.substr(0, name.find('('));  // "5003(Clone)"
    }
    // A null reference counts as hidden, so EXPECT_FALSE also accepts a button that is not there.
    static bool shown(const engine::Ref<engine::ui::Button>& b) { return b && b->gameObject()->activeSelf(); }

    StoredSkinProgress progress;
    std::unique_ptr<ScreensHarness> s;
};

// The equipped skin is 5001 and the helper has unlocked 5002, so the search passes both and stops
// at 5003.
TEST_F(SkinShop, TheCarouselOpensOnTheSecondEntryOnTheFirstLockedSkinAfterTheEquipped) {
    GameUILayer* hud = enterSecondLevel();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(GameData::GameSceneEnterCnt(), 2);
    EXPECT_TRUE(hud->tr_skinRoot->activeSelf());
    EXPECT_FALSE(hud->readyPanel->activeSelf());
    EXPECT_EQ(hud->_curChoiceSkinId, 5003);
    EXPECT_TRUE(hud->_isCanChangeSKin);
    EXPECT_EQ(ballWorn(), "5003");  // previewed at once
    // A locked skin of unlock type 2 offers just its price. Type 3, as 5004 has, offers the ad and
    // the price together, which a later test checks.
    EXPECT_TRUE(shown(hud->btn_diamond));
    EXPECT_FALSE(shown(hud->btn_ad));
    EXPECT_FALSE(shown(hud->btn_equip));
    EXPECT_EQ(textOf(hud->txt_diamond), "200");
    ASSERT_TRUE(hud->_curChoiceSkinItem);
    EXPECT_FLOAT_EQ(hud->_curChoiceSkinItem->backgroundSize(), 178.0f);
    // Centred in the strip.
    auto* list = hud->scroller.get();
    // Cells count from 0, so 5001, 5002 and 5003 put the centred one at index 2.
    EXPECT_EQ(list->nearestToSnapTarget(), 2);
}

// Nothing locked follows 5001 here, so the choice falls back to 5001 itself. It is already worn,
// which is why the mask shows and no equip button is offered.
TEST_F(SkinShop, WithEverySkinAfterTheEquippedUnlockedTheChoiceWrapsToTheEquippedOne) {
    for (int id : {5002, 5003, 5004}) {
        GameData::SetLocalSkinData(id, true);
    }
    GameUILayer* hud = enterSecondLevel();
    EXPECT_EQ(hud->_curChoiceSkinId, 5001);
    EXPECT_TRUE(hud->tr_equipMask->activeSelf());
    EXPECT_FALSE(shown(hud->btn_equip));
}

// Loads the level directly instead of through enterSecondLevel, so the entry count goes from 0 to
// 1 and the carousel stays closed.
TEST_F(SkinShop, TheFirstEntryAndLaterOnesDoNotOpenIt) {
    progress.gameOverCount = 0;
    ASSERT_TRUE(s->load({note(60.0f, BlockType::Normal, 180, 60)}));
    GameUILayer* hud = GameUILayer::Instance();
    EXPECT_FALSE(hud->btn_skin->gameObject()->activeSelf());
    EXPECT_FALSE(hud->tr_skinRoot->activeSelf());
    EXPECT_EQ(GameData::GameSceneEnterCnt(), 1);
}

// changeMyDiamond adds to the balance: 150 is short of the price of 200, 100 more makes 250, and
// the purchase leaves 50.
TEST_F(SkinShop, ADiamondUnlockEquipsAndStaysOnTheReadyScreen) {
    GameData::changeMyDiamond(150);
    GameUILayer* hud = enterSecondLevel();
    hud->OnDiamondBtnClick();  // 150 < 200: nothing changes
    EXPECT_EQ(GameData::getMyDiamond(), 150);
    EXPECT_FALSE(GameData::GetLocalSkinData(5003));
    GameData::changeMyDiamond(100);
    hud->OnDiamondBtnClick();
    EXPECT_EQ(GameData::getMyDiamond(), 50);
    EXPECT_TRUE(GameData::GetLocalSkinData(5003));
    EXPECT_EQ(GameData::SkinId(), 5003);
    EXPECT_EQ(ballWorn(), "5003");
    EXPECT_TRUE(hud->tr_equipMask->activeSelf());
    EXPECT_FALSE(shown(hud->btn_diamond));
    // A diamond purchase keeps the carousel open and the level waiting, unlike the ad unlock in
    // the next test, which closes it.
    EXPECT_TRUE(hud->tr_skinRoot->activeSelf());
    EXPECT_EQ(GameLayer::Instance()->gameState, GameLayer::GameState::WaitStart);
}

TEST_F(SkinShop, ATappedCellBlocksTheButtonsUntilItsJumpEndsAndAnAdUnlockStartsTheRun) {
    GameData::changeMyDiamond(1000);
    GameUILayer* hud = enterSecondLevel();
    // Cells with a negative data index are passed over, so one that stands for no row cannot match
    // by its skinData. If no cell holds 5004, the pointer stays null and the assert ends the test.
    GameUISkinItem* last = nullptr;
    for (auto& ref : hud->_skinItems) {
        if (ref && ref->dataIndex >= 0 && ref->skinData.ID == 5004) {
            last = ref.get();
        }
    }
    ASSERT_NE(last, nullptr);
    // No frame runs between the jump and the two clicks, so both land while the strip is still
    // moving. With 1000 diamonds in hand, the balance cannot be the reason that nothing is bought.
    hud->JumpToDataIndex(last);
    hud->OnDiamondBtnClick();  // 5003 is still centred, but nothing settled
    hud->OnEquipBtnClick();
    EXPECT_EQ(GameData::getMyDiamond(), 1000);
    EXPECT_FALSE(GameData::GetLocalSkinData(5003));
    s->runSeconds(0.5);
    EXPECT_EQ(hud->_curChoiceSkinId, 5004);
    EXPECT_TRUE(hud->_isCanChangeSKin);
    EXPECT_TRUE(shown(hud->btn_ad));
    EXPECT_TRUE(shown(hud->btn_diamond));
    hud->OnAdBtnClick();  // no ads: granted at once
    EXPECT_TRUE(GameData::GetLocalSkinData(5004));
    EXPECT_EQ(GameData::SkinId(), 5004);
    // 5004 could also be had for 300 diamonds; the unchanged balance shows that the ad path alone
    // unlocked it.
    EXPECT_EQ(GameData::getMyDiamond(), 1000);
    EXPECT_FALSE(hud->tr_skinRoot->activeSelf());
    EXPECT_FALSE(hud->btn_skin->gameObject()->activeSelf());
    EXPECT_TRUE(hud->topObj->activeSelf());
    EXPECT_EQ(ballWorn(), "5004");
}

// Both ways out drop the preview and put 5001 back on. The skin button returns to the ready panel
// with the game still waiting, while the cancel button starts the run.
TEST_F(SkinShop, TheSkinButtonClosesWithoutStartingAndCancelStartsInTheEquippedBall) {
    GameUILayer* hud = enterSecondLevel();
    ASSERT_EQ(ballWorn(), "5003");
    hud->OnSkinBtnClick();  // close
    EXPECT_EQ(ballWorn(), "5001");
    EXPECT_FALSE(hud->tr_skinRoot->activeSelf());
    EXPECT_TRUE(hud->readyPanel->activeSelf());
    EXPECT_EQ(GameLayer::Instance()->gameState, GameLayer::GameState::WaitStart);

    hud->OnSkinBtnClick();  // open on the equipped skin; then preview another by a tap
    s->runSeconds(0.6);
    EXPECT_EQ(hud->_curChoiceSkinId, 5001);
    // Sets the choice by hand in place of a tap and a jump. The helper unlocked 5002 but did not
    // equip it, so cancelling has to bring 5001 back.
    hud->_curChoiceSkinId = 5002;
    hud->Choice();
    EXPECT_EQ(ballWorn(), "5002");
    hud->btn_skinCancel->onClick.invoke();
    EXPECT_EQ(ballWorn(), "5001");
    EXPECT_TRUE(hud->topObj->activeSelf());
    EXPECT_NE(GameLayer::Instance()->gameState, GameLayer::GameState::WaitStart);
}

ShopLayer* openShop() {
    LayerManager::ShowLayer(Consts::Layer::ShopLayer);
    return ShopLayer::s_instance;
}

// An empty cell gives an empty name instead of being skipped, so positions still match items().
std::vector<std::string> itemNames(const ShopLayer& shop) {
    std::vector<std::string> names;
    for (const auto& ref : shop.items()) {
        names.push_back(ref ? ref->name() : "");
    }
    return names;
}

// A missing object or child reads as hidden, the same as an inactive one.
bool childShown(engine::GameObject* obj, const char* child) {
    engine::GameObject* c = obj ? obj->findChild(child) : nullptr;
    return c && c->activeSelf();
}

// Ball 4 is stored as unlocked before the shop opens, so it moves up behind Ball 1, while the
// locked 2 and 3 follow in their own order.
TEST_F(SkinShop, TheShopListsUnlockedGoodsFirstAndABuyEquips) {
    GameData::setLocalShopItemData(LocalShopItemData(ShopType::Ball, 4, 1));
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    s->h.run(1);
    EXPECT_EQ(itemNames(*shop), (std::vector<std::string>{"Ball_1", "Ball_4", "Ball_2", "Ball_3"}));
    EXPECT_TRUE(childShown(shop->items()[0].get(), "equipped"));
    EXPECT_TRUE(childShown(shop->items()[3].get(), "lock"));
    EXPECT_TRUE(shown(shop->btn_equipped));

    shop->onClickItem(ShopType::Ball, 2);  // by ad only: no price
    EXPECT_TRUE(shown(shop->btn_ad));
    EXPECT_FALSE(shown(shop->btn_diamond));

    shop->onClickItem(ShopType::Ball, 3);
    ASSERT_TRUE(shown(shop->btn_diamond));
    EXPECT_EQ(shop->btn_diamond->gameObject()->findChild("Text")->getComponent<engine::ui::Text>()->text,
              "200");
    // 199 is one short of the price; one more makes exactly 200, which has to be enough and leaves
    // 0.
    GameData::changeMyDiamond(199);
    shop->onClickDiamond();
    EXPECT_EQ(GameData::getMyDiamond(), 199);
    EXPECT_EQ(GameData::getLocalShopItemData(ShopType::Ball, 3).isUnlock, 0);
    GameData::changeMyDiamond(1);
    shop->onClickDiamond();
    EXPECT_EQ(GameData::getMyDiamond(), 0);
    EXPECT_EQ(GameData::getLocalShopItemData(ShopType::Ball, 3).isUnlock, 1);
    EXPECT_EQ(GameData::getShopUsing(ShopType::Ball), 3);
    EXPECT_EQ(Preferences::getInt("isBuyNewGoods", 0), 1);
    EXPECT_TRUE(shown(shop->btn_equipped));
    // Ball_3 is still the fourth cell: an unlock changes its marks but does not reorder the list
    // that is open.
    EXPECT_TRUE(childShown(shop->items()[3].get(), "equipped"));
    EXPECT_FALSE(childShown(shop->items()[3].get(), "lock"));

    shop->onClickTabScene();
    EXPECT_EQ(itemNames(*shop), (std::vector<std::string>{"Scene_1", "Scene_2"}));
    shop->onClickItem(ShopType::Scene, 2);
    shop->onClickDiamond();  // no diamonds left
    EXPECT_EQ(GameData::getLocalShopItemData(ShopType::Scene, 2).isUnlock, 0);
}

TEST_F(SkinShop, AnEquippedSceneDressesTheLevel) {
    GameData::setLocalShopItemData(LocalShopItemData(ShopType::Scene, 2, 1));
    GameData::setShopUsing(ShopType::Scene, 2);
    // The base class of the port answers from stored data by itself, so no level has to be loaded
    // to see which scene it would get.
    IPlayerProgress defaults;
    EXPECT_EQ(defaults.equippedScene(), 2);
    GameData::setShopUsing(ShopType::Scene, 3);  // not bought: the level picks its own
    EXPECT_EQ(defaults.equippedScene(), 0);
}

// A purchase writes the price, the unlock and the equip; a kill at any write or commit leaves all or none.
TEST_F(SkinShop, APurchaseKilledAtAnyWriteLeavesBothOrNeither) {
    // 500 pays for both purchases of 200 with 100 left over, so neither can fail for want of
    // diamonds.
    GameData::changeMyDiamond(500);
    GameUILayer* hud = enterSecondLevel();
    ASSERT_EQ(hud->_curChoiceSkinId, 5003);
    ShopLayer* shop = openShop();
    s->h.run(1);
    shop->onClickItem(ShopType::Ball, 3);
    const auto db = s->dataDir / "prefs.db";
    // The store is closed but the screens stay up, so each run can open its own file under the
    // same hud and shop.
    Preferences::close();

    const auto skin = test_support::sweepKillPoints(db, [hud](const std::filesystem::path& file) {
        if (Preferences::open(file)) {
            hud->OnDiamondBtnClick();
        }
    });
    // Troubles end the test, as the results below mean little if the sweep itself went wrong.
    // gtest evaluates the streamed message only on failure, so front() is not called on an empty
    // list.
    ASSERT_TRUE(skin.troubles.empty()) << skin.troubles.front();
    EXPECT_TRUE(skin.splits.empty()) << skin.splits.front();
    // Rows compare as a kind number, a colon and the value: the whole numbers here carry 1 and
    // quoted text carries 3. The balance is 500 - 200 = 300.
    EXPECT_EQ(skin.after.at("diamond"), "1:300");
    EXPECT_EQ(skin.after.at("5003"), "3:'5003_1'");
    EXPECT_EQ(skin.after.at("SkinId"), "1:5003");

    // Starts from the same 500 diamonds: the result is 300 again and not 100, so the first sweep
    // has left db unchanged.
    const auto goods = test_support::sweepKillPoints(db, [shop](const std::filesystem::path& file) {
        if (Preferences::open(file)) {
            shop->onClickDiamond();
        }
    });
    ASSERT_TRUE(goods.troubles.empty()) << goods.troubles.front();
    EXPECT_TRUE(goods.splits.empty()) << goods.splits.front();
    EXPECT_EQ(goods.after.at("diamond"), "1:300");
    EXPECT_EQ(goods.after.at("UsingBall"), "1:3");
    EXPECT_EQ(goods.after.at("isBuyNewGoods"), "1:1");

    // A hundred kills over both purchases made one after the other: what is spent is always what was bought.
    auto both = [hud, shop](const std::filesystem::path& file) {
        if (Preferences::open(file)) {
            hud->OnDiamondBtnClick();
            shop->onClickDiamond();
        }
    };
    const auto full = test_support::sweepKillPoints(db, both);
    // Also keeps the modulus in the loop below from being zero.
    ASSERT_GT(full.killPoints, 2);
    const auto copy = s->dataDir / "kill.db";
    for (int i = 0; i < 100; ++i) {
        // Each round begins with a fresh copy, so no round sees what an earlier one spent.
        std::filesystem::copy_file(db, copy, std::filesystem::copy_options::overwrite_existing);
        // Kill points count from 1, and steps of 7 spread the rounds over them. With 10 points,
        // for example, i = 0, 1, 2 gives 1, 8, 5.
        const int at = 1 + (i * 7) % full.killPoints;
        const auto end = test_support::runKilledAt(at, [&] { both(copy); });
        ASSERT_TRUE(end.killed) << "kill point " << at;
        const auto rows = test_support::prefsRows(copy);
        // A row that is not there means not bought. The count comes first because at() throws on a
        // missing key.
        const bool skinBought = rows.count("5003") && rows.at("5003") == "3:'5003_1'";
        const bool ballBought = rows.count("shop_Ball_3") && rows.at("shop_Ball_3") == "3:'2_3_1'";
        // The kill may fall before, between or after the purchases, so 0, 200 or 400 is spent and
        // the balance must be 500, 400 less than 500, or 300 to match.
        const int spent = (skinBought ? 200 : 0) + (ballBought ? 200 : 0);
        EXPECT_EQ(rows.at("diamond"), "1:" + std::to_string(500 - spent)) << "kill point " << at;
    }
    // Opens the starting file again, so that teardown runs with an open store as it does in the
    // other tests.
    ASSERT_TRUE(Preferences::open(db));
}

}  // namespace
}  // namespace arcroll::testing
