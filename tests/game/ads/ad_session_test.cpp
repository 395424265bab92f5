// The game's ad side over the desktop stand-in: the loading screen, a session of paid impressions,
// the facade's throttle, focus changes and the no-ads grants.

#include <string>

#include "AdsFixture.h"
#include "engine/scene/MessageBus.h"
#include "game/ads/RevenueHelper.h"
#include "game/data/EMessageType.h"
#include "game/ui/LoadLayer.h"
#include "game/ui/MainLayer.h"
#include "tests/game/startup/StartupFixture.h"

namespace arcroll::adtest {
namespace {

engine::MediationStandIn::Options fast(double fill) {
    engine::MediationStandIn::Options o;
    o.loadDelaySeconds = 0.01;
    o.fillRate = fill;
    o.bannerRefreshSeconds = 0.02;
    o.seed = 11;
    return o;
}

class LoadingWithAds : public testsupport::StartupFixture {
protected:
    // The ad side is taken down first, while what the base fixture built is still there.
    void TearDown() override {
        AdsManager::adMgr.reset();
        engine::AdMediationBridge::setCurrent(nullptr);
        StartupFixture::TearDown();
    }
    void startAds(engine::MediationStandIn::Options options) {
        AdsEventExecutor::Initialize();
        // The bridge has to be in place before Init, which starts the ad side on it.
        engine::AdMediationBridge::setCurrent(std::make_unique<engine::MediationStandIn>(std::move(options)));
        AdsManager::Instance()->Init();
    }
    // Counts frames at 60 to the second, so the limits below are in game time and a slow machine
    // does not change them; 720 frames are 12 s.
    double gameSeconds() const { return static_cast<double>(engine->frameIndex()) / 60.0; }
};

TEST_F(LoadingWithAds, AnAdLoadEndsTheLoadingScreenAtOnce) {
    engine::MediationStandIn::Options scripted;
    scripted.script = std::vector<std::string>{R"({"type":0})", R"({"type":2,"adType":"openAd"})"};
    startAds(scripted);
    LayerManager::ShowLayer(Consts::Layer::LoadLayer);
    ASSERT_NE(LoadLayer::Instance(), nullptr);
    // Ten frames are about 0.17 s of game time, enough to get past that 0.1 s.
    runFrames(10);  // the bridge starts 0.1 s after the ad side
    // The stand-in's thread answers in real time; the frames wait for it rather than race it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // No frame is stepped in this loop, so game time stands still and the answers stay queued. If
    // none comes within 20 s the loop just ends, and the checks below decide the outcome.
    while (!AdsEventExecutor::HasQueued() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double before = gameSeconds();
    ASSERT_TRUE(runUntil([] { return MainLayer::Instance() != nullptr; }));
    // Under one second of game time shows that the ad ended the screen, not the 12 s limit that
    // the next test measures.
    EXPECT_LT(gameSeconds() - before, 1.0);
    EXPECT_EQ(LoadLayer::Instance(), nullptr);
}

TEST_F(LoadingWithAds, WithNoFillTheLoadingScreenStillEndsAtItsLimit) {
    startAds(fast(0.0));
    LayerManager::ShowLayer(Consts::Layer::LoadLayer);
    const double opened = gameSeconds();
    ASSERT_TRUE(runUntil([] { return MainLayer::Instance() != nullptr; }));
    // Without an ad the screen has to last its full 12 s; the upper bound leaves 30 frames for the
    // change to the main screen.
    EXPECT_GE(gameSeconds() - opened, 12.0);
    EXPECT_LT(gameSeconds() - opened, 12.5);
    EXPECT_FALSE(AdsManager::adMgr->IsNativeReady());
}

class AdSession : public AdsFixture {};

TEST_F(AdSession, StoredRevenueEqualsTheSumOfThePaidImpressions) {
    startAds(fast(1.0));
    AdsManager* ads = AdsManager::Instance();
    ads->ShowBanner();
    AdnManager* bridge = AdsManager::adMgr.get();
    int natives = 0;
    bool closing = false;
    // The player taps each native ad once it is up (time stops), which closes it.
    auto playerTapsNativeAds = [&] {
        // The time scale can stay at 0 for several frames after the tap, so the flag holds it to
        // one tap per ad and is cleared only when time runs again.
        if (engine::Time::timeScale() == 0.0f && !closing) {
            closing = true;
            bridge->ClickAd("nativeAd");
            bridge->CloseNative();
        } else if (engine::Time::timeScale() == 1.0f) {
            closing = false;
        }
    };
    ASSERT_TRUE(runUntil([&] {
        playerTapsNativeAds();
        // Asks for another native ad only when nothing holds the game and one is loaded, three
        // times at most.
        if (!AdsManager::pauseOnOther && bridge->IsNativeReady() && natives < 3) {
            bridge->ShowNative("keyNative", nullptr);
            ++natives;
        }
        // Both conditions are needed: refreshing banners could reach 30 impressions before the
        // third native ad has been shown.
        return recorder->count(recorder->events, "ad_impression") >= 30 && natives >= 3;
    }));
    ads->HideBanner();
    // The last native ad may still be up. Without these further taps the game could stay paused
    // and the time scale checked at the end would be 0.
    ASSERT_TRUE(runUntil([&] {
        playerTapsNativeAds();
        return !AdsManager::pauseOnOther;
    }));
    // The pause lets messages still on their way from the bridge's thread arrive, and the frames
    // after it hand them to the game before the events are added up.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    runFrames(3);
    double sum = 0.0;
    std::size_t banners = 0, nativeImpressions = 0;
    for (const auto& e : recorder->events) {
        if (e.name == "ad_impression") {
            // The sum is taken from what was reported to analytics, so the stored total is checked
            // against a separate record of the same impressions.
            sum += std::get<double>(e.get("adrevenue"));
            const auto kind = std::get<std::string>(e.get("adtype"));
            banners += kind == "bannerAd";
            nativeImpressions += kind == "nativeAd";
        }
    }
    EXPECT_GT(banners, 0u);
    EXPECT_GE(nativeImpressions, 3u);
    EXPECT_DOUBLE_EQ(RevenueHelper::StoredTotal("Total_All_Ads_Revenue"), sum);
    EXPECT_EQ(GameData::GetNativeCnt(""), static_cast<int>(nativeImpressions));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

// Records what the facade asks of the bridge.
class FakeBridge : public AdnManager {
public:
    int banners = 0, rewards = 0, inters = 0;
    // A test clears this to make the facade believe that no reward ad is loaded.
    bool rewardReady = true;
    bool IsRewardReady() override { return rewardReady; }
    bool IsInterstitialAdReady() override { return true; }
    void ShowBanner() override { ++banners; }
    // Only counted: no message ever answers, so a reward asked for through this bridge stays open.
    void ShowReward(const std::string&) override { ++rewards; }
    void ShowInter(const std::string&, std::function<void()>) override { ++inters; }
};

// Plays the part of the screen that asked for a reward and keeps each answer in order.
class Source : public IAdRewarded {
public:
    std::vector<std::pair<bool, AdType>> results;
    void OnAdRewarded(bool rewarded, AdType type) override { results.emplace_back(rewarded, type); }
};

class Facade : public AdsFixture {
protected:
    FakeBridge* fake() {
        auto bridge = std::make_unique<FakeBridge>();
        FakeBridge* raw = bridge.get();
        AdsManager::adMgr = std::move(bridge);
        return raw;
    }
};

// The test relies on IsNoAds being on from the start, while tests that need ads turn it off
// themselves.
TEST_F(Facade, WithNoAdsARewardIsGrantedAtOnceWithoutTheBridge) {
    FakeBridge* bridge = fake();
    Source key;
    AdsManager::Instance()->ShowRewardAds(AdType::GetKey, &key);
    AdsManager::Instance()->ShowRewardAds(AdType::GetKey, &key);  // no throttle on a grant
    AdsManager::Instance()->ShowInterstitialVideo(AdType::ShowInts, "overNative");
    // Two answers show that neither request was dropped, although they came one right after the
    // other.
    ASSERT_EQ(key.results.size(), 2u);
    EXPECT_EQ(key.results[0], std::make_pair(true, AdType::GetKey));
    EXPECT_EQ(bridge->rewards + bridge->inters, 0);
}

TEST_F(Facade, WithAdsOnRequestsWithinThreeSecondsAreDropped) {
    GameData::IsNoAds = false;
    FakeBridge* bridge = fake();
    AdsManager* ads = AdsManager::Instance();
    Source source;
    ads->ShowRewardAds(AdType::Continue, &source);
    ads->ShowRewardAds(AdType::Continue, &source);
    // The interstitial is dropped as well, so both kinds of ad share one clock.
    ads->ShowInterstitialVideo(AdType::ShowInts, "overNative");
    EXPECT_EQ(bridge->rewards, 1);
    EXPECT_EQ(bridge->inters, 0);
    // Moving the time of the last request back by 4 s puts it outside the three-second window
    // without a real wait.
    ads->adsTime -= std::chrono::seconds(4);
    ads->ShowInterstitialVideo(AdType::ShowInts, "overNative");
    EXPECT_EQ(bridge->inters, 1);
    EXPECT_EQ(ads->interType, AdType::ShowInts);
    EXPECT_TRUE(source.results.empty()) << "the reward waits for the ad's messages";
}

TEST_F(Facade, ARewardThatNeverLoadsIsGivenUpWhenTheWaitEnds) {
    GameData::IsNoAds = false;
    FakeBridge* bridge = fake();
    bridge->rewardReady = false;
    int waits = 0;
    const auto token = engine::MessageBus::shared().addListener(EMessageType::AdiWaitingOpen,
                                                                [&](const std::any&) { ++waits; });
    Source source;
    AdsManager::Instance()->ShowRewardAds(AdType::Skin, &source);
    EXPECT_EQ(waits, 1);
    // The test stands in for the waiting screen here by sending the message for a wait that ran
    // out; the asker must then hear false instead of nothing.
    engine::MessageBus::shared().send(EMessageType::AdiWaitingClosed);
    ASSERT_EQ(source.results.size(), 1u);
    EXPECT_EQ(source.results[0], std::make_pair(false, AdType::Skin));
    engine::MessageBus::shared().removeListener(token);
}

TEST_F(Facade, FocusLossAndReturnBringTheWantedBannerBack) {
    FakeBridge* bridge = fake();
    AdsManager* ads = AdsManager::Instance();
    ads->ShowBanner();
    EXPECT_EQ(bridge->banners, 1);
    const auto before = ads->lastDateTime;
    ads->OnApplicationFocus(false);
    // Not strictly greater, because the clock may not have ticked between the two readings.
    EXPECT_GE(ads->lastDateTime, before);
    ads->OnApplicationFocus(true);
    EXPECT_EQ(bridge->banners, 2);
    ads->HideBanner();
    ads->OnApplicationFocus(false);
    ads->OnApplicationFocus(true);
    EXPECT_EQ(bridge->banners, 2) << "a banner the game took down stays down";
    // While an ad other than a native one is up, leaving the game does not touch the clock of the stay away.
    AdsManager::pauseOnNonative = true;
    const auto remembered = ads->lastDateTime;
    ads->OnApplicationFocus(false);
    EXPECT_EQ(ads->lastDateTime, remembered);
    // A static flag outlives the test, so it has to be cleared by hand.
    AdsManager::pauseOnNonative = false;
}

TEST_F(Facade, ToggleGameActivitiesHoldsAndReleasesTheClock) {
    AdsManager::Instance()->ToggleGameActivities(false);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    AdsManager::Instance()->ToggleGameActivities(true);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace arcroll::adtest
