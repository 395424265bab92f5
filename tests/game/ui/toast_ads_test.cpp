/*
 * Checks the rising toast messages and the ad facade on a running screens harness. Toasts are read
 * back as label texts under the pop-up canvas, so those checks depend on how many seconds have
 * been run since each was shown. The ad tests put a recording bridge into the static slot of the
 * facade and compare the calls that reach it. The bridge writes into a vector local to the test,
 * so each test empties the slot before it ends.
 */
#include <gtest/gtest.h>

#include "ScreensHarness.h"
#include "game/ads/AdsManager.h"
#include "game/data/GlobalFunc.h"
#include "game/data/LanguagesManager.h"
#include "game/data/TableGrid.h"

namespace arcroll::testing {
namespace {

// Texts come in child order. The result is empty without the canvas, and children that lack a
// label or are already destroyed but still attached are left out.
std::vector<std::string> toastTexts() {
    std::vector<std::string> out;
    engine::GameObject* high = engine::GameObject::find("Canvas_High");
    for (std::size_t i = 0; high && i < high->childCount(); ++i) {
        engine::GameObject* t = high->child(i)->findChild("Text");
        if (auto* label =
                t && !high->child(i)->isDestroyed() ? t->getComponent<engine::ui::Text>() : nullptr) {
            out.push_back(label->text);
        }
    }
    return out;
}

TEST(Toast, RisesForASecondThenIsGoneAndSeveralCanShow) {
    ScreensHarness s;
    // Until a language is loaded keys show as they are; then through the table,
    // a key without an entry with its "_" as spaces.
    ToastScript::show("Not_Enough");
    EXPECT_EQ(toastTexts(), (std::vector<std::string>{"Not_Enough"}));
    // A toast lasts one second; the extra 0.05 allows for the frame in which it goes.
    s.runSeconds(1.05);
    TableGrid grid(2, 3);
    const char* cells[3][2] = {
        {"Key", "English"}, {"Language", "English"}, {"Ads_not_ready", "No video now"}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 2; ++c) {
            // Set takes the column before the row, while the array is indexed by row first.
            grid.Set(c, r, cells[r][c]);
        }
    }
    LanguagesManager::Instance()->Load(grid, "English");
    ToastScript::show("Ads_not_ready");
    EXPECT_EQ(toastTexts(), (std::vector<std::string>{"No video now"}));
    s.runSeconds(1.05);

    ToastScript::show("Not_Enough");
    // The second toast starts 0.5 s after the first. Both show at 0.5 s, only the second at 1.05
    // s, and neither at 1.55 s.
    s.runSeconds(0.5);
    ToastScript::show("Songs not ready");
    EXPECT_EQ(toastTexts(), (std::vector<std::string>{"Not Enough", "Songs not ready"}));
    // Half-way up: 200 units above the centre of the pop-up canvas at the end.
    auto* first =
        engine::GameObject::find("Canvas_High")->child(0)->getComponent<engine::ui::RectTransform>();
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->anchoredPosition.y, 50.0f);
    EXPECT_LT(first->anchoredPosition.y, 200.0f);
    EXPECT_FLOAT_EQ(first->anchoredPosition.x, 0.0f);
    s.runSeconds(0.55);
    EXPECT_EQ(toastTexts(), (std::vector<std::string>{"Songs not ready"}));
    s.runSeconds(0.5);
    EXPECT_TRUE(toastTexts().empty());
}

// A toast must not hold on to a canvas that has been destroyed. "first" went with the old root, so
// only "second" is found under the new one.
TEST(Toast, AReplacedPopUpRootIsFoundAgain) {
    ScreensHarness s;
    ToastScript::show("first");
    engine::destroy(engine::GameObject::find("Canvas_High"));
    s.h.run(1);  // the UI puts its roots back
    ASSERT_NE(engine::GameObject::find("Canvas_High"), nullptr);
    ToastScript::show("second");
    EXPECT_EQ(toastTexts(), (std::vector<std::string>{"second"}));
}

// The bridge calls the facade makes.
class RecordingBridge : public AdnManager {
public:
    std::vector<std::string>* calls;
    explicit RecordingBridge(std::vector<std::string>* c) : calls(c) {}
    // The callback is dropped without being called, so nothing that waits for the end of the ad
    // would go on.
    void ShowInter(const std::string& t, std::function<void()>) override { calls->push_back("inter " + t); }
    void ShowOpen() override { calls->push_back("open"); }
    void ShowReward(const std::string& t) override { calls->push_back("reward " + t); }
    void ShowBanner() override { calls->push_back("showBanner"); }
    void HideBanner() override { calls->push_back("hideBanner"); }
};

class Rewarded : public IAdRewarded {
public:
    std::vector<std::pair<bool, AdType>> got;
    void OnAdRewarded(bool rewarded, AdType type) override { got.emplace_back(rewarded, type); }
};

// A bridge is in place and still hears nothing: the facade answers the listener itself, before the
// call returns.
TEST(Ads, RewardsComeAtOnceAndNoInterstitialOrOpenAdIsAskedFor) {
    ScreensHarness s;
    std::vector<std::string> calls;
    AdsManager* ads = AdsManager::Instance();
    AdsManager::adMgr = std::make_unique<RecordingBridge>(&calls);
    Rewarded who;
    ads->ShowRewardAds(AdType::GetKey, &who);
    GlobalFunc::ShowRewardAd(AdType::Continue, &who);
    // A null listener is accepted; nobody is told, and the list of rewards stays at two.
    ads->ShowRewardAds(AdType::FreeDiamonds, nullptr);
    ads->ShowInterstitialVideo(AdType::ShowInts, "overNative");
    ads->ShowOpenAd();
    EXPECT_EQ(who.got,
              (std::vector<std::pair<bool, AdType>>{{true, AdType::GetKey}, {true, AdType::Continue}}));
    EXPECT_TRUE(calls.empty());
    // The slot is static and the bridge points at the local vector, so it has to go before the
    // vector does.
    AdsManager::adMgr.reset();
}

TEST(Ads, BannersAreLeftAloneWhileTheNoAdsSettingIsOn) {
    ScreensHarness s;
    std::vector<std::string> calls;
    AdsManager* ads = AdsManager::Instance();
    AdsManager::adMgr = std::make_unique<RecordingBridge>(&calls);
    ads->isNoAds = true;
    ads->ShowBanner();
    ads->HideBanner();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(ads->IsBannerShow);

    ads->isNoAds = false;
    ads->ShowBanner();
    EXPECT_TRUE(ads->IsBannerShow);
    ads->HideBanner();
    EXPECT_FALSE(ads->IsBannerShow);
    // Disallowed banners stop at the facade, so the bridge has heard just the show and the hide
    // made before this.
    ads->allowBanner = false;
    ads->ShowBanner();
    EXPECT_EQ(calls, (std::vector<std::string>{"showBanner", "hideBanner"}));

    // Coming back to the game shows the banner the game wanted on screen, and only that.
    ads->allowBanner = true;
    ads->ShowBanner();
    calls.clear();
    // Losing focus makes no bridge call; regaining it shows the banner again because it was on
    // screen before.
    ads->OnApplicationFocus(false);
    ads->OnApplicationFocus(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"showBanner"}));
    // After a hide the banner is no longer wanted, so the next return of focus must not bring it
    // back.
    ads->HideBanner();
    calls.clear();
    ads->OnApplicationFocus(true);
    EXPECT_EQ(calls, (std::vector<std::string>{}));
    AdsManager::adMgr.reset();
}

}  // namespace
}  // namespace arcroll::testing
