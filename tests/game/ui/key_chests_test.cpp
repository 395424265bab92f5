// The key chests: nine chests, three keys and two ad refills per visit.
#include <set>

#include "RewardScreensHarness.h"
#include "engine/ui/Text.h"
#include "game/data/LanguagesManager.h"
#include "game/data/RandomUtil.h"
#include "game/ui/KeyCollectLayer.h"
#include "game/ui/RewardLayer.h"
#include "tests/support/Live.h"

namespace arcroll::testing {
namespace {

// Plays the key chest screen from opening to the way out, with a fixed random seed so that the
// draws repeat. Tapping a chest uses one of the screen's three keys, draws a row from the layer's
// pool and grants it at once; the stored keys are charged with the first chest of a visit. When
// the screen's keys run out, the bar offers a refill by ad, or only the way out after the second
// refill. The helpers read the open layer, so openChests() has to come first. The last test
// reaches the chests through the results screen.
class KeyChests : public RewardScreensScene {
protected:
    void SetUp() override {
        RewardScreensScene::SetUp();
        RandomUtil::SetSeedSource([] { return std::int64_t{4242}; });
    }
    void TearDown() override {
        // The seed source belongs to RandomUtil and not to the fixture, so it is cleared here;
        // otherwise the fixed seed would carry over into tests run later in the same process.
        RandomUtil::SetSeedSource(nullptr);
        RewardScreensScene::TearDown();
    }
    KeyCollectLayer* openChests() {
        auto* layer = openLayer<KeyCollectLayer>(Consts::Layer::KeyCollectLayer);
        run(2);
        return layer;
    }
    static KeyRewardItem* chest(int i) { return &live(KeyCollectLayer::Instance()->chests().at(i)); }
    static bool on(const engine::GameObject* o) { return o && o->activeSelf(); }
    // Which bar shows: "normal", "offer" or "way out" (or what mix of them).
    static std::string bars() {
        KeyCollectLayer* l = KeyCollectLayer::Instance();
        std::string s;
        // Names are appended rather than returned at the first match, so two bars showing at once
        // give "normaloffer" and none gives an empty string. Neither equals an expected name, and
        // the check fails.
        s += on(l->commonRoot.get()) ? "normal" : "";
        s += on(l->adRoot.get() ? live(l->adRoot).gameObject() : nullptr) ? "offer" : "";
        s += on(l->nextRoot.get()) ? "way out" : "";
        return s;
    }
    static std::vector<std::string> keySprites() {
        std::vector<std::string> out;
        for (const auto& key : KeyCollectLayer::Instance()->KeyLst) {
            out.push_back(live(key).sprite);
        }
        return out;
    }
    static bool toastShown(const std::string& text) {
        engine::GameObject* high = engine::GameObject::find("Canvas_High");
        for (std::size_t i = 0; high && i < high->childCount(); ++i) {
            engine::GameObject* t = high->child(i)->findChild("Text");
            // An object already marked destroyed can still be listed under the canvas, so it is
            // skipped and an old toast does not count as shown.
            auto* label = t && !high->child(i)->isDestroyed() ? t->getComponent<engine::ui::Text>() : nullptr;
            if (label && label->text == text) {
                return true;
            }
        }
        return false;
    }
    // Covers both kinds of reward. The big one opens the reward popup a second after the tap,
    // hence the 1.1 seconds before looking for it; the popup then gets two more before it is
    // closed, so the next chest is tapped on a clear screen.
    void openChest(int i) {
        chest(i)->OnClick();
        runSeconds(1.1);
        if (RewardLayer* popup = RewardLayer::Instance()) {
            runSeconds(2.0);
            popup->onClickClose();
            run(2);
        }
    }
};

TEST_F(KeyChests, NineChestsTakeTheThreeKeysAndTwoRefillsThenOnlyTheWayOutIsLeft) {
    GameData::SetKeyCnt(3);
    ASSERT_NE(openChests(), nullptr);
    ASSERT_EQ(KeyCollectLayer::Instance()->chests().size(), 9u);
    runSeconds(0.6);  // the offer's warm-up
    EXPECT_EQ(bars(), "normal");
    EXPECT_EQ(keySprites(), (std::vector<std::string>{"icn_ys", "icn_ys", "icn_ys"}));

    const int diamondsBefore = GameData::getMyDiamond();
    // Holds the rows by address, so nine entries mean nine different rows. A chest without a
    // reward would add a null, which is why that is counted separately below.
    std::set<const typeRewardInfo*> drawn;
    // Three keys at the start and two refills of three make nine chests. The keys run out after
    // chests 3, 6 and 9, and the last time no refill is left to offer.
    const std::vector<std::string> expectedBars = {"normal", "normal", "offer",  "normal", "normal",
                                                   "offer",  "normal", "normal", "way out"};
    for (int i = 0; i < 9; ++i) {
        openChest(i);
        EXPECT_TRUE(chest(i)->isRewardClick);
        EXPECT_FALSE(on(chest(i)->mask.get())) << i;
        EXPECT_TRUE(on(live(chest(i)->item).gameObject())) << i;
        EXPECT_EQ(live(chest(i)->chestImg).sprite, "chest_open");
        drawn.insert(chest(i)->reward().get());
        EXPECT_EQ(bars(), expectedBars[static_cast<std::size_t>(i)]) << "after chest " << i + 1;
        if (i == 0) {
            // Keys are used up from the end of the list, so after the first chest only the third
            // picture changes.
            EXPECT_EQ(keySprites(), (std::vector<std::string>{"icn_ys", "icn_ys", "icn_ys_wxz"}));
        }
        if (bars() == "offer") {
            EXPECT_EQ(keySprites(), (std::vector<std::string>{"icn_ys_wxz", "icn_ys_wxz", "icn_ys_wxz"}));
            live(KeyCollectLayer::Instance()->adBtn).press();  // no ads: granted at once
            EXPECT_EQ(KeyCollectLayer::Instance()->KeyCnt(), 3);
            EXPECT_EQ(bars(), "normal");
        }
    }
    // Nine rewards, no two the same, each granted as it was revealed.
    EXPECT_EQ(drawn.size(), 9u);
    EXPECT_EQ(drawn.count(nullptr), 0u);
    // The pool has exactly one row per chest, so the ninth draw empties it.
    EXPECT_EQ(KeyCollectLayer::Instance()->pool()->LiveCount(), 0u);
    // Rows 2 to 9 give 300 + 20 + 30 + 40 + 50 + 60 + 80 + 100 diamonds; row 1 the first locked song.
    EXPECT_EQ(GameData::getMyDiamond(), diamondsBefore + 680);
    EXPECT_EQ(GameData::getLocalSongData(1003)->isUnlock, 1);
    // The three stored keys went with the first chest. The refills gave keys to the screen only,
    // so the stored count stays at 0.
    EXPECT_EQ(GameData::KeyCnt(), 0);
    EXPECT_TRUE(GameData::IsFirstOpenKeyReward());

    live(KeyCollectLayer::Instance()->nextBtn).press();
    run(2);
    EXPECT_EQ(KeyCollectLayer::Instance(), nullptr);
}

TEST_F(KeyChests, WithoutAKeyAChestStaysShutAndSaysSo) {
    ASSERT_NE(openChests(), nullptr);
    for (int i = 0; i < 3; ++i) {
        openChest(i);
    }
    const int diamonds = GameData::getMyDiamond();
    chest(5)->OnClick();
    run(2);
    EXPECT_FALSE(chest(5)->isRewardClick);
    EXPECT_EQ(live(chest(5)->chestImg).sprite, "chest_close");
    EXPECT_EQ(GameData::getMyDiamond(), diamonds);
    // The expected words come from the same language lookup, so the check does not depend on one
    // language's text.
    EXPECT_TRUE(toastShown(LanguagesManager::Instance()->Name("3 more keys needed")));
    // An opened chest ignores taps.
    const auto* reward = chest(0)->reward().get();
    chest(0)->OnClick();
    run(2);
    EXPECT_EQ(chest(0)->reward().get(), reward);
    EXPECT_EQ(GameData::getMyDiamond(), diamonds);
}

TEST_F(KeyChests, TheFirstVisitEverDrawsByItsOwnScheduleAndLaterVisitsByTheUsualOne) {
    ASSERT_NE(openChests(), nullptr);
    // The first row's weight tells the two schedules apart: 0.3 until a chest has been opened on
    // some visit, 0.03 on visits after that.
    EXPECT_FLOAT_EQ(KeyCollectLayer::Instance()->pool()->CurrentWeights().at(0), 0.3f);  // rate_0
    // Closed without a chest opened: the visit spent nothing, it is still the first.
    live(KeyCollectLayer::Instance()->closeBtn).press();
    run(2);
    // Despite its name, this is false while the first visit is still to be used and turns true
    // once a chest has been opened.
    EXPECT_FALSE(GameData::IsFirstOpenKeyReward());
    ASSERT_NE(openChests(), nullptr);
    openChest(0);
    EXPECT_TRUE(GameData::IsFirstOpenKeyReward());
    live(KeyCollectLayer::Instance()->closeBtn).press();
    run(2);
    ASSERT_NE(openChests(), nullptr);
    EXPECT_FLOAT_EQ(KeyCollectLayer::Instance()->pool()->CurrentWeights().at(0), 0.03f);  // rate
}

// With no locked song left, the big reward pays 1000 diamonds instead. Which chest holds it
// depends on the draw, so the loop opens chests until it turns up and leaves the test there.
TEST_F(KeyChests, TheBigRewardAlsoOpensTheRewardPopupASecondLaterAndAnUnlockedSongFallsBackTo1000) {
    for (int id : {1002, 1003, 1004, 1005}) {
        storeStars(id, 0, 1);  // every song already unlocked
    }
    ASSERT_NE(openChests(), nullptr);
    // The nine chests draw every row once, the big one among them.
    for (int i = 0; i < 9; ++i) {
        // Keys run out before the fourth and the seventh chest, and a refill then keeps the loop
        // going.
        if (KeyCollectLayer::Instance()->KeyCnt() == 0) {
            live(KeyCollectLayer::Instance()->adBtn).press();
        }
        // Read again for each chest, so the difference below is what this chest alone granted.
        const int diamonds = GameData::getMyDiamond();
        chest(i)->OnClick();
        run(2);
        if (!chest(i)->reward()->isBigReward) {
            EXPECT_EQ(RewardLayer::Instance(), nullptr);
            runSeconds(1.1);
            continue;
        }
        EXPECT_EQ(GameData::getMyDiamond(), diamonds + 1000);          // granted at once
        EXPECT_EQ(live(live(chest(i)->item).text_desc).text, "+200");  // what the chest reads
        EXPECT_EQ(RewardLayer::Instance(), nullptr);
        runSeconds(1.0);
        ASSERT_NE(RewardLayer::Instance(), nullptr);
        EXPECT_EQ(GameData::getMyDiamond(), diamonds + 1000);  // the popup only shows
        return;
    }
    ADD_FAILURE() << "nine chests and no big reward";
}

TEST_F(KeyChests, AKeyPickedUpWhileThreeWaitIsKeptForTheNextVisit) {
    GameData::SetKeyCnt(3);  // the chests never opened for these (the game was closed during the show)
    GameData::SetKeyCnt(GameData::KeyCnt() + 1);
    EXPECT_EQ(GameData::KeyCnt(), 4);
    ASSERT_NE(openChests(), nullptr);
    EXPECT_EQ(GameData::KeyCnt(), 4);  // nothing spent by opening the screen
    // Opening a chest costs the stored count three keys at once, 4 - 3 = 1, and the spare key
    // remains for another visit.
    openChest(0);
    EXPECT_EQ(GameData::KeyCnt(), 1);
    // Setting more than the limit is cut down to it, not refused.
    GameData::SetKeyCnt(99);
    EXPECT_EQ(GameData::KeyCnt(), GameData::kMaxStoredKeys);
}

}  // namespace
}  // namespace arcroll::testing

namespace arcroll::testing {
namespace {

// The results screen opens the chests at the end of its show once three keys are held.
TEST_F(KeyChests, TheResultsScreenOpensTheChestsAtTheEndOfItsShowWhenThreeKeysAreHeld) {
    struct Case {
        int keysBefore;
        bool keyInRun;
        bool opens;
    };
    // The run's key is added before the count is compared with three: 1 + 1 and 2 + 0 fall short,
    // 2 + 1 just reaches it and 3 + 1 is over.
    for (const Case c :
         {Case{1, true, false}, Case{2, false, false}, Case{2, true, true}, Case{3, true, true}}) {
        GameData::SetKeyCnt(c.keysBefore);
        RunResult run;
        run.songListData = *SongListEntity::getInstance().getDataBySongId(1002);
        run.isEnd = true;
        run.mIsGetKey = c.keyInRun;
        // Captured by value, so the source still works after this pass of the loop has ended. The
        // local run also hides the fixture's method of that name, hence this->run() below.
        GameOverLayer::SetRunSource([run] { return run; });
        ASSERT_NE(LayerManager::ShowLayer(Consts::Layer::GameOverLayer), nullptr);
        bool opened = false;
        // At most 720 frames. Where the chests must not open, the loop runs through them all, so
        // the show gets its full time before the check.
        for (int frame = 0; frame < 60 * 12 && !opened; ++frame) {
            this->run();
            opened = KeyCollectLayer::Instance() != nullptr;
            if (RewardLayer* popup = RewardLayer::Instance(); popup && live(popup->btn_close).activeSelf()) {
                popup->onClickClose();
            }
        }
        EXPECT_EQ(opened, c.opens) << c.keysBefore << " keys, key in run " << c.keyInRun;
        if (opened) {
            // In both cases that open the chests the run brought a key, so the untouched count is
            // the earlier one plus one.
            EXPECT_EQ(GameData::KeyCnt(), c.keysBefore + 1);  // spent with the first chest, not before
            live(KeyCollectLayer::Instance()->closeBtn).press();
        }
        GameOverLayer::Instance()->Close();
        this->run(2);
    }
}

}  // namespace
}  // namespace arcroll::testing
