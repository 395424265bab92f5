// The frame screens around the song list: loading bar, tab bar, top bar,
// daily reward order, the idle watcher's welcome popup and the guide tip.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Config.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsEventExecutor.h"
#include "game/ads/AdsManager.h"
#include "game/audio/AudioScript.h"
#include "game/data/Entities.h"
#include "game/data/GameData.h"
#include "game/gameplay/CanvasInput.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/ui/DailyLoginLayer.h"
#include "game/ui/GuideLayer.h"
#include "game/ui/LayerManager.h"
#include "game/ui/LevelScreens.h"
#include "game/ui/LoadLayer.h"
#include "game/ui/MainLayer.h"
#include "game/ui/WelComeLayer.h"
#include "tests/support/GameTestEnvironment.h"
#include "tests/support/Live.h"

using namespace arcroll;
namespace fs = std::filesystem;

namespace {

// The engine's fixed step and the unit run() divides by, so one engine->step() call stands for a
// sixtieth of a second in these tests.
constexpr double kStep = 1.0 / 60.0;

// Keeps each requested sound name in call order, so a test can assert how often a sound was asked
// for and not only that it was.
class RecordingSounds : public IMusicPlayer {
public:
    std::vector<std::string> sounds;
    void playSound(std::string_view name) override { sounds.emplace_back(name); }
    int count(const std::string& name) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
    }
};

// Starts with no native ad ready; a test sets ready itself. ShowNative only notes the ad type and
// drops the callback, so nothing that waits for the ad to finish runs here.
class FakeBridge : public AdnManager {
public:
    bool ready = false;
    std::vector<std::string> natives;
    bool IsNativeReady() override { return ready; }
    void ShowNative(const std::string& type, std::function<void()>) override { natives.push_back(type); }
};

// Builds a fresh engine, UI roots and ports for each test. Member order matters: the ports hold
// plain pointers to sounds and layers, so installed is declared after both and is destroyed before
// them.
class MainScreens : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, yet TearDown still runs; resetting
        // the still empty engine pointer is harmless.
        ASSERT_TRUE(env.ready());
        engine::EngineOptions options;
        options.fixedStep = kStep;
        engine = std::make_unique<engine::Engine>(std::make_shared<engine::ManualFrameClock>(), options);
        engine::ui::UiSystem::install(*engine);
        engine::ui::UiSystem::setScreen({720.0f, 1560.0f});
        engine::ui::UiSystem::ensureRoots();
        registerUiLayers();
        GameplayPorts ports;
        ports.music = &sounds;
        ports.layers = &layers;
        installed.install(ports);
    }
    // Drops the engine while the ports, sounds and ad bridge still exist, so whatever its scene
    // does on the way out can still reach them.
    void TearDown() override { engine.reset(); }
    void run(double seconds) {
        // The added half rounds to the nearest whole step, since a product such as 0.2 * 60 may
        // land just under 12 and would be cut to 11. run(kStep) gives exactly one step.
        for (int i = 0, n = static_cast<int>(seconds / kStep + 0.5); i < n; ++i) {
            engine->step();
        }
    }
    MainLayer* openMain() {
        LayerManager::ShowLayer(Consts::Layer::MainLayer);
        return MainLayer::Instance();
    }
    // Looks only at direct children of the normal and the high canvas, where layers are parented.
    // A missing root counts as zero, because the loop condition tests the pointer first.
    static int openCount(Consts::Layer layer) {
        int n = 0;
        for (const char* rootPath : {"Canvas/SafeArea", "Canvas_High"}) {
            engine::GameObject* root = engine::GameObject::find(rootPath);
            for (std::size_t i = 0; root && i < root->childCount(); ++i) {
                auto* base = root->child(i)->getComponent<LayerBase>();
                // The whole && chain is evaluated before +=, so each child adds 0 or 1. A child
                // without LayerBase stops at the null test, and one marked destroyed but still
                // attached is not counted.
                n += base && base->mLayer == layer && !root->child(i)->isDestroyed();
            }
        }
        return n;
    }
    static std::string spriteOf(MainLayer& main, const char* path) {
        engine::GameObject* obj = live(main.bottomTrans).gameObject()->findChild(path);
        auto* image = obj ? obj->getComponent<engine::ui::Image>() : nullptr;
        return image && image->currentSprite() ? image->sprite : std::string("<none>");
    }

    testsupport::GameTestEnvironment env;
    testsupport::InstalledAdBridge<FakeBridge> ads{std::make_unique<FakeBridge>()};
    RecordingSounds sounds;
    LayerPort layers;
    testsupport::InstalledPorts installed;
    std::unique_ptr<engine::Engine> engine;
};

TEST_F(MainScreens, EveryScreenTemplateLoads) {
    for (const char* name : {"LoadLayer", "MainLayer", "WelComeLayer", "GuideLayer"}) {
        // A new list for each template, so the errors of one are not reported again under the
        // next.
        std::vector<engine::TemplateError> errors;
        EXPECT_TRUE(engine::Template::loadFile(
            std::string(ARCROLL_ASSETS_DIR) + "/Resources/Prefabs/Layers/" + name + ".json", &errors))
            << name;
        for (const auto& e : errors) {
            ADD_FAILURE() << e.toString();
        }
    }
}

TEST_F(MainScreens, LoadingBarFillsInTwelveSecondsAndOpensTheMainScreenOnce) {
    LayerManager::curLastLayer = Consts::Layer::RateLayer;  // must survive the switch
    LayerManager::ShowLayer(Consts::Layer::LoadLayer);
    LoadLayer* load = LoadLayer::Instance();
    ASSERT_NE(load, nullptr);
    int shown = 0;
    for (const auto& root : load->rootLst) {
        shown += root.get() && live(root).activeSelf();
    }
    // Exactly one of the load screen's roots may be active; empty references in the list are
    // skipped.
    EXPECT_EQ(shown, 1);
    run(6.0);
    // Six of twelve seconds is half the bar. The tolerance of 1 leaves room for a few frames of
    // offset at the start.
    EXPECT_NEAR(load->curProgress, 50.0f, 1.0f);
    // The label cuts the fraction off instead of rounding: a progress of 49.9 reads "49%".
    EXPECT_EQ(live(load->text_progress).text, std::to_string(static_cast<int>(load->curProgress)) + "%");
    // The fill is 572 wide at 100 percent, so at 50 it is 286.
    EXPECT_NEAR(live(load->progress_front).sizeDelta.x, load->curProgress / 100.0f * 572.0f, 0.01f);
    EXPECT_EQ(MainLayer::Instance(), nullptr);
    // Brings the total to 12.3 seconds, just past the full bar, with a little time left for the
    // switch.
    run(6.3);
    EXPECT_NE(MainLayer::Instance(), nullptr);
    EXPECT_EQ(LoadLayer::Instance(), nullptr);
    // Another second of frames, so that a second opening of the main screen would show up in the
    // count below.
    run(1.0);
    EXPECT_EQ(openCount(Consts::Layer::MainLayer), 1);
    EXPECT_EQ(openCount(Consts::Layer::LoadLayer), 0);
    EXPECT_EQ(LayerManager::curLastLayer, Consts::Layer::RateLayer);  // destroyed, not closed
}

TEST_F(MainScreens, AnAdLoadedEarlyCompletesTheBarAtOnce) {
    AdsEventExecutor::Initialize();
    LayerManager::ShowLayer(Consts::Layer::LoadLayer);
    run(1.0);
    LoadLayer* load = LoadLayer::Instance();
    ASSERT_NE(load, nullptr);
    // The mediation service reports a load on its own thread; the queue brings it to the main thread.
    std::thread bridge([] {
        AdsEventExecutor::ExecuteInUpdate([] {
            // The instance is looked up when the queued action runs, not when it is queued, so an
            // action that arrives after the load screen has gone does nothing.
            if (LoadLayer* screen = LoadLayer::Instance()) {
                screen->OnOpenLoadSucceed();
            }
        });
    });
    // Joining first guarantees the action is in the queue before the next step, which keeps the
    // result independent of thread timing.
    bridge.join();
    // Only a couple of frames, so the full bar can be read while the load screen is still there.
    run(2 * kStep);
    EXPECT_EQ(live(load->text_progress).text, "100%");
    EXPECT_FLOAT_EQ(live(load->progress_front).sizeDelta.x, 572.0f);
    run(0.2);
    // Barely more than a second has passed, far short of the twelve the bar needs by itself, so
    // the early ad must have caused the switch.
    EXPECT_NE(MainLayer::Instance(), nullptr);
    run(1.0);
    EXPECT_EQ(openCount(Consts::Layer::MainLayer), 1);
}

TEST_F(MainScreens, TabsSwitchWithSoundAndIconsAndATabWithoutTemplateOpensNothing) {
    MainLayer* main = openMain();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(sounds.count("switch_page"), 0);  // the first songs tab is silent
    EXPECT_EQ(spriteOf(*main, "btn_song/Image"), "icon_songs_xz");
    EXPECT_EQ(spriteOf(*main, "btn_set/Image"), "icon_set");
    EXPECT_FLOAT_EQ(live(main->img_song).color.a, 1.0f);
    EXPECT_FLOAT_EQ(live(main->img_set).color.a, 0.0f);
    // Kept as a plain pointer so the test can later tell whether coming back to the tab reuses
    // this very object.
    LayerBase* songs = main->songLayer.get();
    ASSERT_NE(songs, nullptr);  // the song list, loaded into the content root
    EXPECT_EQ(songs->gameObject()->parent(), live(main->childRoot).gameObject());

    // The settings tab by its button.
    engine::GameObject* set = live(main->bottomTrans).gameObject()->findChild("btn_set");
    set->getComponent<engine::ui::Button>()->press();
    EXPECT_EQ(sounds.count("switch_page"), 1);
    EXPECT_EQ(spriteOf(*main, "btn_set/Image"), "icon_set_xz");
    EXPECT_EQ(spriteOf(*main, "btn_song/Image"), "icon_songs");
    EXPECT_FLOAT_EQ(live(main->img_set).color.a, 1.0f);
    EXPECT_FLOAT_EQ(live(main->img_song).color.a, 0.0f);
    ASSERT_TRUE(main->setLayer);  // the settings screen, in the content root as a tab
    EXPECT_EQ(live(main->setLayer).gameObject()->parent(), live(main->childRoot).gameObject());
    EXPECT_FALSE(songs->gameObject()->activeSelf());
    // The song list is hidden but stays a child, next to the settings screen.
    EXPECT_EQ(live(main->childRoot).gameObject()->childCount(), 2u);

    main->onClickTab(MainLayer::Shop);
    EXPECT_EQ(spriteOf(*main, "btn_shop/Image"), "sc_bn_shop_l");
    ASSERT_TRUE(main->shopLayer);  // the shop opens into the content root
    EXPECT_TRUE(main->shopLayer->gameObject()->activeSelf());
    main->onClickTab(MainLayer::Songs);
    EXPECT_EQ(sounds.count("switch_page"), 3);  // the song list exists now: the switch is heard
    EXPECT_EQ(main->songLayer.get(), songs);    // shown again, not made anew
    EXPECT_TRUE(songs->gameObject()->activeSelf());
    EXPECT_FALSE(main->shopLayer->gameObject()->activeSelf());
    EXPECT_FALSE(live(main->setLayer).gameObject()->activeSelf());
    EXPECT_EQ(live(main->childRoot).gameObject()->childCount(), 3u);  // songs, settings and shop
    EXPECT_EQ(spriteOf(*main, "btn_song/Image"), "icon_songs_xz");
    main->onClickTab(7);  // no such tab: icons reset, nothing opens
    EXPECT_EQ(spriteOf(*main, "btn_song/Image"), "icon_songs");
    EXPECT_FLOAT_EQ(live(main->img_song).color.a, 0.0f);
}

TEST_F(MainScreens, TopBarShowsTheStoredFiguresAndFollowsChanges) {
    // The figures are stored before the main screen opens, so the first checks cover what the bar
    // reads on opening; the changes at the end cover updates while it is open.
    GameData::changeMyDiamond(120);
    GameData::changeMyGold(45);
    GameData::changeMyTiLi(7);
    GameData::changeMyExp(100000);
    GameData::setLocalSongData(1002, LocalSongData(1002, 1, 3, 9000));
    GameData::setLocalSongData(1003, LocalSongData(1003, 1, 2, 4000));
    MainLayer* main = openMain();
    ASSERT_NE(main, nullptr);
    TopPanel* top = main->top.get();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(live(top->text_diamond).text, "120");
    EXPECT_EQ(live(top->text_gold).text, "45");
    EXPECT_EQ(live(top->text_tili).text, "7");
    // Stars are summed over the stored songs: 3 for song 1002 and 2 for song 1003.
    EXPECT_EQ(live(top->text_star).text, "5");
    EXPECT_EQ(live(top->text_level).text, "Lv" + std::to_string(GameData::getMyLevel()));
    EXPECT_GT(GameData::getMyLevel(), 1);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(live(top->text_myName).text.rfind("id_", 0), 0u);
    const glm::vec3 diamond = live(top->text_diamond).gameObject()->parent()->transform()->localPosition();
    const glm::vec3 star = live(top->text_star).gameObject()->parent()->transform()->localPosition();
    EXPECT_EQ(diamond, TopPanel::kDiamondGroupPosition);
    EXPECT_EQ(star, TopPanel::kStarGroupPosition);

    GameData::changeMyDiamond(-20);
    // No frame runs between the change and this check, so the label has to be updated within the
    // change call itself.
    EXPECT_EQ(live(top->text_diamond).text, "100");
    GameData::changeMyGold(5);
    EXPECT_EQ(live(top->text_gold).text, "50");
}

TEST_F(MainScreens, DailyRewardIsOfferedOnlyRightAfterTheResultsScreenClosed) {
    // Any other last closed layer: no popup.
    LayerManager::curLastLayer = Consts::Layer::GameLoadLayer;
    openMain();
    EXPECT_EQ(DailyLoginLayer::Instance(), nullptr);
    MainLayer::Instance()->Close();
    // Lets a frame pass after the close, before the main screen is opened again.
    run(kStep);

    // The results screen's way back closes it first, so the main screen sees it and offers the day.
    engine::GameObject* results =
        engine::GameObject::create("GameOverLayer", engine::GameObject::find("Canvas/SafeArea"));
    // A bare LayerBase with the right mLayer is enough to play the results screen, as
    // ReturnFromResults takes any LayerBase.
    auto* base = results->addComponent<LayerBase>();
    base->mLayer = Consts::Layer::GameOverLayer;
    MainLayer* main = MainLayer::ReturnFromResults(*base);
    ASSERT_NE(main, nullptr);
    // Read before another step runs, while the object is marked destroyed but its pointer is still
    // used.
    EXPECT_TRUE(results->isDestroyed());
    EXPECT_NE(DailyLoginLayer::Instance(), nullptr);
    // Offering it marks nothing: the claim does.
    EXPECT_FALSE(engine::Preferences::hasKey("DailyLoginDate"));
}

TEST_F(MainScreens, IdleWatcherWelcomesBackAfterThirtySecondsAndCloseRestoresTheVolume) {
    // Without a results screen on record the watcher stays quiet, as
    // NoWelcomeBeforeTheFirstResults shows.
    GameData::SetShowGameOverLayerCount(1);
    engine::GameObject::find("Canvas")->addComponent<CanvasInput>();
    AudioScript* audio = AudioScript::getAudioScript();
    ASSERT_NE(audio, nullptr);
    engine::AudioSource* music = audio->m_musicPlayer.get();
    ASSERT_NE(music, nullptr);
    // An unusual value set before the popup opens, so getting it back after the close cannot be
    // mistaken for a default.
    music->setVolume(0.4f);
    // 29 seconds and then 1.5 more put the thirty second limit between the two checks.
    run(29.0);
    EXPECT_EQ(WelComeLayer::Instance(), nullptr);
    run(1.5);
    WelComeLayer* welcome = WelComeLayer::Instance();
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->gameObject()->parent(), engine::GameObject::find("Canvas_High"));
    // A second call while it is open adds nothing.
    layers.showWelcome();
    run(kStep * 2);
    EXPECT_EQ(openCount(Consts::Layer::WelComeLayer), 1);

    music->setVolume(1.0f);  // something raised the music meanwhile
    // Made ready only now, so the single "sleepNative" expected below belongs to the close.
    ads->ready = true;
    live(welcome->closeBtn).press();
    run(kStep);
    EXPECT_EQ(WelComeLayer::Instance(), nullptr);
    EXPECT_FLOAT_EQ(music->volume(), 0.4f);
    EXPECT_EQ(ads->natives, (std::vector<std::string>{"sleepNative"}));
    EXPECT_EQ(LayerManager::curLastLayer, Consts::Layer::WelComeLayer);
}

TEST_F(MainScreens, LeavingOrComingBackToTheGameClosesTheWelcome) {
    // False is the game losing focus and true is it coming back; the popup is opened afresh for
    // each.
    for (const bool focus : {false, true}) {
        layers.showWelcome();
        run(kStep);
        ASSERT_NE(WelComeLayer::Instance(), nullptr);
        AdsManager::Instance()->OnApplicationFocus(focus);
        run(kStep);
        EXPECT_EQ(WelComeLayer::Instance(), nullptr) << "focus " << focus;
    }
}

TEST_F(MainScreens, NoWelcomeBeforeTheFirstResults) {
    engine::GameObject::find("Canvas")->addComponent<CanvasInput>();
    // Ten seconds beyond the limit, with the watcher attached but no results counted.
    run(40.0);
    EXPECT_EQ(WelComeLayer::Instance(), nullptr);
}

TEST_F(MainScreens, GuideTipCoversTheScreenUntilOk) {
    layers.showGuide();
    GuideLayer* guide = GuideLayer::Instance();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->gameObject()->parent(), engine::GameObject::find("Canvas_High"));
    EXPECT_FALSE(live(guide->text_tip).text.empty());
    EXPECT_NE(guide->img_tip.get(), nullptr);
    run(kStep);
    // A tap anywhere lands on the tip, not on the ready screen under it.
    for (const glm::vec2 point : {glm::vec2{360.0f, 780.0f}, glm::vec2{40.0f, 1500.0f}}) {
        // One point is the centre of the 720 by 1560 screen, the other lies near an edge, away
        // from the panel's middle.
        engine::ui::Graphic* hit = engine::ui::UiSystem::hitTest(point);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit->gameObject()->isChildOf(guide->gameObject()) ||
                    hit->gameObject() == guide->gameObject());
    }
    live(guide->btn_ok).press();
    run(kStep);
    EXPECT_EQ(GuideLayer::Instance(), nullptr);
}

}  // namespace
