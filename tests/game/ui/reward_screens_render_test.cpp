// The daily popup and the key chests drawn offscreen (ARCROLL_SHOT=file saves the frame).
#include "MenuRender.h"
#include "RewardScreensHarness.h"
#include "game/data/LanguagesManager.h"
#include "game/ui/DailyLoginLayer.h"
#include "game/ui/KeyCollectLayer.h"
#include "tests/support/Live.h"

namespace arcroll::testing {
namespace {

class RewardScreensRender : public RewardScreensOver<MenuRenderScene> {
protected:
    void SetUp() override {
        RewardScreensOver<MenuRenderScene>::SetUp();
        if (IsSkipped()) {
            return;
        }
        GameData::SetLanguage("English");
        LanguagesManager::Instance()->InitLanguage();
    }
    static int distance(glm::ivec3 a, glm::ivec3 b) {
        const glm::ivec3 d = glm::abs(a - b);
        return d.x + d.y + d.z;
    }
};

TEST_F(RewardScreensRender, TheDailyPopupMarksTheClaimedDaysAndLightsToday) {
    GameData::SetDailyLoginDay(2);
    GameData::ChangeAccrualValueState("Login{0}", {2}, 1);
    ASSERT_NE(openLayer<DailyLoginLayer>(Consts::Layer::DailyLoginLayer), nullptr);
    runSeconds(1.0);
    grab();
    saveShotWhenAsked();
    const std::string grid = "Canvas_High/DailyLoginLayer(Clone)/panel/tiles/grid/";
    // Claimed days are dimmed under their tick, today's glows at its rim, later days plain.
    const glm::ivec3 claimed = colourAt(find(grid + "day1"), {0.15f, 0.5f});
    const glm::ivec3 plain = colourAt(find(grid + "day5"), {0.15f, 0.5f});
    const glm::ivec3 todayRim = colourAt(find(grid + "day3"), {0.5f, 0.005f});
    const glm::ivec3 plainRim = colourAt(find(grid + "day5"), {0.5f, 0.005f});
    EXPECT_LT(claimed.x + claimed.y + claimed.z, plain.x + plain.y + plain.z);
    EXPECT_GT(todayRim.x, plainRim.x + 60);  // the gold halo
    // The halo is a rim: inside it today's card shows as any other day's.
    EXPECT_LT(distance(colourAt(find(grid + "day3"), {0.15f, 0.5f}), plain), 24);
    EXPECT_GT(distance(colourAt(find(grid + "day5"), {0.5f, 0.52f}), plain), 60);  // its diamond icon
}

TEST_F(RewardScreensRender, TheChestsShowTheKeysAndAnOpenedChestItsReward) {
    ASSERT_NE(openLayer<KeyCollectLayer>(Consts::Layer::KeyCollectLayer), nullptr);
    run(2);
    live(KeyCollectLayer::Instance()->chests().at(4)).OnClick();
    runSeconds(1.2);
    grab();
    saveShotWhenAsked();
    const std::string panel = "Canvas_High/KeyCollectLayer(Clone)/panel/";
    // Two keys left lit, the third spent.
    EXPECT_GT(distance(colourAt(find(panel + "keys/key2"), {0.5f, 0.5f}),
                       colourAt(find(panel + "keys/key3"), {0.5f, 0.5f})),
              60);
    // The opened chest differs from a closed one where its lid was.
    EXPECT_GT(distance(colourAt(find(panel + "chests/chest5"), {0.5f, 0.35f}),
                       colourAt(find(panel + "chests/chest4"), {0.5f, 0.35f})),
              60);
}

}  // namespace
}  // namespace arcroll::testing
