// The ad side's screens: the scrolling title, the waiting ring, the house ads' taps and the
// developer panel's swipe and actions.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/input/InputStage.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Config.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MessageBus.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/tween/SceneTweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsManager.h"
#include "game/audio/AudioScript.h"
#include "game/data/EMessageType.h"
#include "game/data/Entities.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/startup/PlatformUtil.h"
#include "game/startup/StartupScene.h"
#include "game/ui/AdiWaitingLayer.h"
#include "game/ui/ComMarquee.h"
#include "game/ui/GMLayer.h"
#include "game/ui/HouseAds.h"
#include "game/ui/LayerManager.h"
#include "game/ui/LevelScreens.h"
#include "game/ui/ToastScript.h"
#include "tests/support/GameTestEnvironment.h"
#include "tests/support/Live.h"
#include "tests/support/NginxServer.h"

namespace arcroll {
namespace {

// Takes the place of the game's way into a song: it notes the ids it is asked to open, opens
// nothing, and says that no level is loading or running.
class EnterRecorder : public IEnterGameHost {
public:
    std::vector<int> songs;
    void StopSongPreview() override {}
    bool IsLevelLoadingOrRunning() override { return false; }
    void OpenLevelLoading(int songId, const std::string&) override { songs.push_back(songId); }
    void CloseResultsAndMainScreens() override {}
};

// Counts what a house ad asks of the bridge.
class TapBridge : public AdnManager {
public:
    std::vector<std::string> clicks;
    int closes = 0;
    void ClickAd(const std::string& kind) override { clicks.push_back(kind); }
    void CloseNative() override { ++closes; }
};

// Runs the real screens on an engine stepped by hand, with scripted pointer input and a two-song
// list. House ads are listening from the start, so a test drives them by sending messages on the
// shared bus.
class AdScreens : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.ready());
        engine::EngineOptions options;
        options.fixedStep = 1.0 / 60.0;
        engine = std::make_unique<engine::Engine>(std::make_shared<engine::ManualFrameClock>(), options);
        engine::input::attachToEngine(*engine);
        engine::tween::attachToEngine(*engine);
        engine::ui::UiSystem::install(*engine);
        // The height matters to the swipe test: half of 1560 is the 780 it uses to turn a height
        // above the centre into a pixel row.
        engine::ui::UiSystem::setScreen({720.0f, 1560.0f});
        engine::ui::UiSystem::ensureRoots();
        registerUiLayers();
        // Input is given the address of a fixture member, so TearDown has to set the source back
        // to null before the fixture goes away.
        engine::input::Input::setSource(&pointer);
        host = std::make_shared<EnterRecorder>();
        GlobalFunc::SetEnterGameHost(host);
        SongListData a;
        a.id = 1002;
        a.name = "Neon Cascade Overdrive (Extended Night Drive Mix)";
        a.singer = "Arcroll Studio";
        // The second song is a copy with its own id and name. The list holds only 1002 and 1003,
        // so these are the only songs a house ad can promote.
        SongListData b = a;
        b.id = 1003;
        b.name = "Pulse";
        SongListEntity::getInstance().initWith({a, b});
        HouseAds::Listen();
    }
    void TearDown() override {
        // The bus is shared beyond this fixture, so the wish for a banner is taken back while the
        // engine is still there to act on it.
        engine::MessageBus::shared().send(EMessageType::BannerWanted, false);
        engine::input::Input::setSource(nullptr);
        AdsManager::InstallBridge(nullptr);  // before the engine, as when the game quits
        engine.reset();
    }
    // One frame is 1/60 s of game time, so run(30) is half a second however long it really takes.
    void run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine->step();
    }

    testsupport::GameTestEnvironment env;
    const testsupport::DataFolder& data = env.data();
    std::unique_ptr<engine::Engine> engine;
    engine::input::ScriptedInput pointer;
    std::shared_ptr<EnterRecorder> host;
};

TEST_F(AdScreens, EveryAdTemplateLoads) {
    for (const char* name : {"Layers/AdiWaitingLayer", "Layers/GMLayer", "Ads/HouseBanner", "Ads/HouseNative",
                             "Layers/SongLayer"}) {
        // The errors are gathered apart from the result, so each one is printed, and a template
        // that loads but lists errors still fails.
        std::vector<engine::TemplateError> errors;
        EXPECT_TRUE(engine::Template::loadFile(
            std::string(ARCROLL_ASSETS_DIR) + "/Resources/Prefabs/" + name + ".json", &errors))
            << name;
        for (const auto& e : errors)
            ADD_FAILURE() << e.toString();
    }
}

TEST_F(AdScreens, ALongTitleScrollsBothWaysAndAShortOneSnapsBack) {
    engine::GameObject* frame = engine::GameObject::create("frame");
    frame->transform()->setParent(engine::GameObject::find("Canvas")->transform());
    auto* frameRect = frame->addComponent<engine::ui::RectTransform>();
    frameRect->sizeDelta = {200.0f, 40.0f};
    engine::GameObject* label = engine::GameObject::create("title");
    label->transform()->setParent(frame->transform());
    auto* labelRect = label->addComponent<engine::ui::RectTransform>();
    // With anchors and pivot at the left middle, the label's x is 0 at the frame's left edge and
    // goes negative as the title scrolls left.
    labelRect->anchorMin = labelRect->anchorMax = labelRect->pivot = {0.0f, 0.5f};
    labelRect->sizeDelta = {200.0f, 40.0f};
    auto* text = label->addComponent<engine::ui::Text>();
    text->fontSize = 30;
    text->setText("A title much too long for its little frame");
    auto* marquee = frame->addComponent<ComMarquee>();
    marquee->graphic = text;
    marquee->speed = 4.0f;
    marquee->padding = 10.0f;
    // The marquee needs frames to compare the text with its frame before needMove and maxDelta
    // mean anything.
    run(2);
    ASSERT_TRUE(marquee->needMove);
    EXPECT_GT(marquee->maxDelta, 0.0f);
    float lowest = 0.0f;
    bool turned = false;
    // 600 frames are 10 s. The loop keeps the furthest left the title got and whether the
    // direction ever pointed right, since the end position alone would show neither.
    for (int i = 0; i < 600; ++i) {
        run(1);
        lowest = std::min(lowest, labelRect->anchoredPosition.x);
        turned = turned || marquee->dir.x > 0.0f;
    }
    EXPECT_TRUE(turned);
    // The title must travel the full padding plus maxDelta, but may overshoot by one step at most.
    // With padding 10, speed 4 and, say, a maxDelta of 300, the lowest x lies between -314 and
    // -310; the 1e-3 allows for rounding.
    EXPECT_LE(lowest, -(marquee->padding + marquee->maxDelta) + 1e-3f);
    EXPECT_GE(lowest, -(marquee->padding + marquee->maxDelta) - marquee->speed);
    // The text changes while the marquee is in use, so it has to notice the new width by itself
    // and put the label back where it began.
    text->setText("Short");
    run(2);
    EXPECT_FALSE(marquee->needMove);
    EXPECT_EQ(labelRect->anchoredPosition, marquee->oriPos);
}

TEST_F(AdScreens, TheWaitingRingEmptiesAndClosesItself) {
    int closed = 0;
    const auto token = engine::MessageBus::shared().addListener(EMessageType::AdiWaitingClosed,
                                                                [&](const std::any&) { ++closed; });
    LayerManager::ShowLayer(Consts::Layer::AdiWaitingLayer);
    AdiWaitingLayer* layer = AdiWaitingLayer::Instance();
    ASSERT_NE(layer, nullptr);
    // 30 frames are 0.5 s, when the ring should be half full; the tolerance of 0.05 is worth three
    // frames of a one-second ring. The 40 frames after that make 70, about 1.17 s, which is past
    // its end.
    run(30);
    ASSERT_TRUE(layer->aniImage);
    EXPECT_NEAR(live(layer->aniImage).fillAmount, 0.5f, 0.05f);
    run(40);
    // The layer has closed itself by now, so the pointer taken above is not used again.
    EXPECT_EQ(AdiWaitingLayer::Instance(), nullptr);
    EXPECT_EQ(closed, 1);
    // Closed early by the ad side: no "ran out" message.
    LayerManager::ShowLayer(Consts::Layer::AdiWaitingLayer);
    run(2);
    engine::MessageBus::shared().send(EMessageType::AdiWaitingClose);
    run(2);
    EXPECT_EQ(AdiWaitingLayer::Instance(), nullptr);
    EXPECT_EQ(closed, 1);
    // The listener holds a reference to the local counter, so it must leave the shared bus before
    // the test returns.
    engine::MessageBus::shared().removeListener(token);
}

TEST_F(AdScreens, HouseAdsFollowTheAdSideAndATapEntersTheSong) {
    auto bridge = std::make_unique<TapBridge>();
    // Kept for reading the counts; adMgr takes ownership in the next line.
    TapBridge* taps = bridge.get();
    AdsManager::adMgr = std::move(bridge);
    engine::MessageBus::shared().send(EMessageType::BannerShown, std::string("bannerAd"));
    EXPECT_EQ(HouseAds::Banner(), nullptr) << "no banner unless the game wants one";
    engine::MessageBus::shared().send(EMessageType::BannerWanted, true);
    // The same message came to nothing above, so it is sent again now that a banner is wanted.
    engine::MessageBus::shared().send(EMessageType::BannerShown, std::string("bannerAd"));
    engine::GameObject* banner = HouseAds::Banner();
    ASSERT_NE(banner, nullptr);
    run(2);
    auto* view = banner->getComponent<HouseAdView>();
    ASSERT_NE(view, nullptr);
    // Either song may be picked, so the test copies the choice and holds the title and the opened
    // song against it, rather than expecting a fixed id.
    const int promoted = view->songId;
    EXPECT_TRUE(promoted == 1002 || promoted == 1003);
    ASSERT_TRUE(view->title);
    EXPECT_EQ(live(view->title).text, SongListEntity::getInstance().getDataBySongId(promoted)->name);
    // A tap on the banner does both things at once: it reports the click to the bridge and opens
    // the promoted song.
    view->OnClickAd();
    EXPECT_EQ(taps->clicks, std::vector<std::string>{"bannerAd"});
    EXPECT_EQ(host->songs, std::vector<int>{promoted});
    engine::MessageBus::shared().send(EMessageType::BannerWanted, false);
    EXPECT_EQ(HouseAds::Banner(), nullptr);

    // A native ad: the tap is a click and a close; the song starts once the ad is gone.
    engine::MessageBus::shared().send(EMessageType::NativeShow, std::string("keyNative"));
    engine::GameObject* native = HouseAds::Native();
    ASSERT_NE(native, nullptr);
    auto* nativeView = native->getComponent<HouseAdView>();
    nativeView->OnClickAd();
    EXPECT_EQ(taps->closes, 1);
    // Still only the banner's song: the native ad's own song must wait for the close.
    EXPECT_EQ(host->songs.size(), 1u);
    // TapBridge merely counts CloseNative, so the test itself sends the message that tells the
    // game the ad is gone.
    engine::MessageBus::shared().send(EMessageType::NativeClose);
    EXPECT_EQ(HouseAds::Native(), nullptr);
    ASSERT_EQ(host->songs.size(), 2u);
    EXPECT_EQ(host->songs.back(), nativeView->songId);
}

// A swipe along the top opens the panel, only with isDebug and only past 100 units.
struct SwipeCase {
    bool debug;
    float y;       // UI units from the canvas centre
    float travel;  // UI units to the right
    bool opens;
};

// Adds a parameter to the fixture, so every case gets its own engine, panel and pointer.
class Swipe : public AdScreens, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(Swipe, OpensThePanelOnlyWhenItShould) {
    GMLayer* gm = GMLayer::Place();
    gm->isDebug = GetParam().debug;
    // The height is counted up from the centre and the pixel row down from the top: 600 becomes
    // row 180, and 560 becomes row 220.
    const float py = 780.0f - GetParam().y;  // screen pixels, y down, one pixel per unit
    run(2);                                  // the canvas has been laid out
    // The drag stays on one row, so only the sideways travel varies: 150 units lead from x 300 to
    // 450, and -150 leads back to 150.
    pointer.press(300.0f, py).dragTo(300.0f + GetParam().travel, py, 5).release();
    run(10);
    EXPECT_EQ(gm->IsOpen(), GetParam().opens);
}

// Only the first case opens the panel. Each of the others changes one thing about it: debug is
// off, the travel is exactly 100 and so not past the limit, the swipe runs 40 units lower, or it
// goes to the left.
INSTANTIATE_TEST_SUITE_P(GMLayer, Swipe,
                         ::testing::Values(SwipeCase{true, 600.0f, 150.0f, true},
                                           SwipeCase{false, 600.0f, 150.0f, false},
                                           SwipeCase{true, 600.0f, 100.0f, false},
                                           SwipeCase{true, 560.0f, 150.0f, false},
                                           SwipeCase{true, 600.0f, -150.0f, false}));

TEST_F(AdScreens, EveryPanelActionWorks) {
    GMLayer* gm = GMLayer::Place();
    gm->isDebug = true;
    GMLayer::Toggle();
    ASSERT_TRUE(gm->IsOpen());
    run(2);
    // Read beforehand so that the check is on the 1000 added, whatever the player started with.
    // Gold and TiLi are only held to a minimum.
    const int diamonds = GameData::getMyDiamond();
    gm->onClickAddDiamond();
    gm->onClickAddGold();
    gm->onClickAddTiLi();
    EXPECT_EQ(GameData::getMyDiamond(), diamonds + 1000);
    EXPECT_GE(GameData::getMyGold(), 1000);
    EXPECT_GE(GameData::getMyTiLi(), 100);
    // The tier cycles high -> low -> mid -> high and hands the platform the memory that picks it.
    installPlatformDeviceFacts();
    gm->onClickHuaZhi();
    // The first click leaves the high tier, so the three clicks give low at 2.0, mid at 3.5 and
    // high again at 5.0 thousand million bytes.
    EXPECT_EQ(PlatformUtil::getInstance()->getTotalRam(), 2000000000LL);
    gm->onClickHuaZhi();
    EXPECT_EQ(PlatformUtil::getInstance()->getTotalRam(), 3500000000LL);
    gm->onClickHuaZhi();
    EXPECT_EQ(PlatformUtil::getInstance()->getTotalRam(), 5000000000LL);
    ASSERT_TRUE(gm->text_huazhi);
    EXPECT_FALSE(live(gm->text_huazhi).text.empty());
    gm->onClickMusicSpeed(1.5f);
    // The panel's speed is checked on the music player itself, as its pitch, not on anything the
    // panel remembers.
    EXPECT_EQ(live(AudioScript::getAudioScript()->m_musicPlayer).pitch(), 1.5f);
    // The wipe: every preference and every file directly in the download folder, not the folder.
    const auto downloads = data.path() / "download";
    // This makes the download folder along with the subfolder, so the file written next has a
    // place to go.
    std::filesystem::create_directories(downloads / "keep");
    testsupport::writeFile(downloads / "1002.mp3", "x");
    gm->onClickClearData();
    EXPECT_FALSE(engine::Preferences::hasKey("diamond"));
    EXPECT_FALSE(std::filesystem::exists(downloads / "1002.mp3"));
    EXPECT_TRUE(std::filesystem::exists(downloads / "keep"));
    GMLayer::Toggle();
    EXPECT_FALSE(gm->IsOpen());
    // The ports and the memory figure live outside the fixture, so they are put back by hand;
    // otherwise the tier chosen here would carry over into later tests.
    GameplayPorts::install({});
    PlatformUtil::getInstance()->totalRam = 0;
}

}  // namespace
}  // namespace arcroll
