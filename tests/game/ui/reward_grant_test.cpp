/*
 * Checks what a reward does to the player's data, what the reward popup shows for it and which
 * properties go out with analytics events. A reward is a type and a value: type 2 adds diamonds,
 * type 1 unlocks a song or falls back to diamonds when none is left. The popup takes several of
 * them as two underscore-separated lists paired by position, and grants them unless it is told
 * only to show. The grants build on one another within a test, so the order of the calls decides
 * the expected totals.
 */
#include "MenuHarness.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/CommonUtil.h"
#include "game/ui/RewardLayer.h"
#include "tests/support/Live.h"

namespace arcroll::testing {
namespace {

using RewardGrant = MenuScene;

TEST_F(RewardGrant, DiamondsAndSongUnlocksWithTheirFallback) {
    // Table: 1002 free, 1003 and 1005 locked.
    CommonUtil::GetReward(2, 70, Consts::Layer::DailyLoginLayer);
    EXPECT_EQ(GameData::getMyDiamond(), 70);
    // For a song reward the value is a lower bound on the id, not the id itself: the first song
    // from there on that is still locked is unlocked. That is why 1001 further down ends at 1005,
    // with 1002 free and 1003 unlocked by this call.
    CommonUtil::GetReward(1, 1003, Consts::Layer::KeyCollectLayer);
    EXPECT_EQ(GameData::getLocalSongData(1003)->isUnlock, 1);
    EXPECT_EQ(GameData::getLocalSongData(1003)->starNum, 0);
    CommonUtil::GetReward(1, 1001, Consts::Layer::KeyCollectLayer);  // the guide is skipped: 1005
    EXPECT_EQ(GameData::getLocalSongData(1005)->isUnlock, 1);
    EXPECT_EQ(GameData::getMyDiamond(), 70);
    // With 1003 and 1005 both unlocked the layer argument picks the fallback: 70 + 1000 = 1070
    // from the chests, then 1070 + 200 = 1270 from the daily login.
    CommonUtil::GetReward(1, 1002, Consts::Layer::KeyCollectLayer);  // nothing left: 1000 from a chest
    EXPECT_EQ(GameData::getMyDiamond(), 1070);
    CommonUtil::GetReward(1, 1002, Consts::Layer::DailyLoginLayer);  // 200 elsewhere
    EXPECT_EQ(GameData::getMyDiamond(), 1270);
    CommonUtil::GetReward(3, 500, Consts::Layer::DailyLoginLayer);  // not a grant type
    EXPECT_EQ(GameData::getMyDiamond(), 1270);
}

class RewardPopup : public MenuScene {
protected:
    // Init comes after the layer is shown, and two frames run before the caller looks at the
    // items. Returns null when the layer or its component is not there.
    RewardLayer* open(const std::string& types, const std::string& values, bool isOnlyShow) {
        LayerBase* base = LayerManager::ShowLayer(Consts::Layer::RewardLayer);
        auto* popup = base ? base->gameObject()->getComponent<RewardLayer>() : nullptr;
        if (popup) {
            popup->Init(types, values, isOnlyShow);
        }
        run(2);
        return popup;
    }
    static std::vector<RewardItem*> items(RewardLayer& popup) {
        std::vector<RewardItem*> out;
        engine::Transform* root = popup.rewardRoot.get();
        for (std::size_t i = 0; i < root->childCount(); ++i) {
            out.push_back(root->getChild(i)->gameObject()->getComponent<RewardItem>());
        }
        return out;
    }
};

TEST_F(RewardPopup, ShowsDiamondsAndTheSongAndGrantsUnlessOnlyShowing) {
    // Pairs up as type 2 with 100 and type 1 with 7: a hundred diamonds and a song.
    RewardLayer* popup = open("2_1", "100_7", false);
    ASSERT_NE(popup, nullptr);
    auto shown = items(*popup);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(live(shown[0]->text_desc).text, "+100");
    EXPECT_EQ(live(shown[1]->text_desc).text, "Bravo");  // the first locked song at or above 7
    EXPECT_FLOAT_EQ(shown[0]->transform()->localScale().x, 1.0f);
    EXPECT_EQ(GameData::getMyDiamond(), 100);
    EXPECT_EQ(GameData::getLocalSongData(1003)->isUnlock, 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "rewardpopup"), 1);
    EXPECT_FALSE(live(popup->btn_close).activeSelf());
    // The close button stays hidden at first and is there once about two seconds have passed.
    runSeconds(2.05);
    EXPECT_TRUE(live(popup->btn_close).activeSelf());
    int closes = 0;
    const auto token =
        engine::MessageBus::shared().addListener("RewardLayerClose", [&](const std::any&) { ++closes; });
    popup->onClickClose();
    run(1);
    // The listener holds a reference to the local counter, so it must be removed before the test
    // returns.
    engine::MessageBus::shared().removeListener(token);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(RewardLayer::Instance(), nullptr);
}

TEST_F(RewardPopup, ThreeRewardsAreScaledDownAndOnlyShownWhenAsked) {
    storeStars(1003, 0);
    storeStars(1005, 0);  // nothing left to unlock: the item reads the 200 fallback
    // The song item shows +200, its fallback, and not the 1002 it was given. The diamonds stay at
    // 0 because the last argument asks for showing only.
    RewardLayer* popup = open("2_1_2", "600_1002_20", true);
    auto shown = items(*popup);
    ASSERT_EQ(shown.size(), 3u);
    for (RewardItem* item : shown) {
        EXPECT_FLOAT_EQ(item->transform()->localScale().x, 0.8f);
        EXPECT_FLOAT_EQ(item->transform()->localScale().z, 1.0f);
    }
    EXPECT_EQ(live(shown[0]->text_desc).text, "+600");
    EXPECT_EQ(live(shown[1]->text_desc).text, "+200");
    EXPECT_EQ(GameData::getMyDiamond(), 0);
    // Side by side, centred.
    const float left = live(shown[0]->getComponent<engine::ui::RectTransform>()).anchoredPosition.x;
    const float right = live(shown[2]->getComponent<engine::ui::RectTransform>()).anchoredPosition.x;
    EXPECT_LT(left, 0.0f);
    // Equal and opposite positions of the first and third items mean the row is centred on zero.
    EXPECT_FLOAT_EQ(left, -right);
}

TEST(AnalyticHelperRule, PlayerTypeAlwaysAndTheScreenOnlyForPagedEvents) {
    struct Firebase : IFirebaseEvents {
        std::vector<std::pair<std::string, AnalyticProperties>> events;
        void logEvent(const std::string& n, const AnalyticProperties& p) override {
            events.emplace_back(n, p);
        }
    };
    auto firebase = std::make_shared<Firebase>();
    AnalyticHelper::ResetForTests();
    AnalyticHelper::SetFirebase(firebase);
    // The last argument marks a paged event, which also carries the current screen under "p". No
    // screen has been set yet, so this one goes out with "u" alone.
    AnalyticHelper::TrackEvent(EventDataType::click_replay, std::nullopt, true);  // no screen yet
    AnalyticHelper::SetLocaltion("Settlement");
    AnalyticHelper::mUseType = 1;
    AnalyticHelper::TrackEvent(EventDataType::click_next, AnalyticProperties{{"song_id", 1002}}, true);
    AnalyticHelper::TrackEvent(EventDataType::click_back, AnalyticProperties{}, false);
    // The helper's state is static, so it is reset before the first assertion that could leave the
    // test early. The recorded events outlive the reset because the test holds its own pointer to
    // the recorder.
    AnalyticHelper::ResetForTests();
    // Three tracked events give four records: setting the screen logs "show_settlement" by itself,
    // between the first and the second.
    ASSERT_EQ(firebase->events.size(), 4u);
    EXPECT_EQ(firebase->events[0].second, (AnalyticProperties{{"u", 0}}));
    EXPECT_EQ(firebase->events[1].first, "show_settlement");
    EXPECT_EQ(firebase->events[2].first, "click_next");
    EXPECT_EQ(firebase->events[2].second,
              (AnalyticProperties{{"song_id", 1002}, {"u", 1}, {"p", std::string("show_settlement")}}));
    EXPECT_EQ(firebase->events[3].second, (AnalyticProperties{{"u", 1}}));
}

}  // namespace
}  // namespace arcroll::testing
