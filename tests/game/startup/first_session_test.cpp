// A first-time player end to end, headless and in an offscreen window, with the game's real screens and
// data: launch → guide song played by autoplay → results → return → main
// screen with the song list → song 1003 → results → replay → results; then a
// second launch → loading screen → main screen, with the progress kept.
#include <chrono>
#include <functional>

#include "engine/analytics/Analytics.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputStage.h"
#include "engine/physics/Colliders.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/SceneTweens.h"
#include "engine/ui/DrawList.h"
#include "game/analytics/AnalyticsServices.h"
#include "game/gameplay/AutoplayInput.h"
#include "game/gameplay/GameLayer.h"
#include "game/startup/GameServices.h"
#include "game/startup/InitComponent.h"
#include "game/ui/DailyLoginLayer.h"
#include "game/ui/GameOverLayer.h"
#include "game/ui/GameUILayer.h"
#include "game/ui/GuideLayer.h"
#include "game/ui/LoadLayer.h"
#include "game/ui/MainLayer.h"
#include "game/ui/RewardLayer.h"
#include "game/ui/SongItem.h"
#include "game/ui/SongLayer.h"
#include "tests/game/startup/StartupFixture.h"
#include "tests/support/AnalyticsReceiver.h"
#include "tests/support/Live.h"

using namespace arcroll;
using namespace arcroll::testsupport;

namespace {

constexpr double kStep = 1.0 / 120.0;
constexpr std::chrono::seconds kMinWait{30};

// How a launch draws: the null renderer, or OpenGL in a hidden offscreen window.
enum class Display { Headless, Window };

void PrintTo(Display display, std::ostream* os) {
    *os << (display == Display::Window ? "offscreen window" : "headless");
}

// The offscreen window, opened once and kept for the process (as the GL tests keep theirs).
engine::Window* offscreenWindow(std::string& why) {
    static std::string reason;
    static engine::Window* window = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Window::Options o;
        o.width = 180;
        o.height = 390;
        o.hidden = true;
        o.vsync = false;
        o.resizable = false;
        return engine::Window::open(o, reason).release();
    }();
    why = reason;
    return window;
}

// One launch of the game over the fixture's data folder, as the program runs it.
class Launch {
public:
    explicit Launch(Display display) {
        engine::EngineOptions options;
        options.fixedStep = kStep;
        engine = std::make_unique<engine::Engine>(std::make_shared<engine::ManualFrameClock>(), options);
        engine::physics::attachToEngine(*engine);
        engine::input::attachToEngine(*engine);
        engine::tween::attachToEngine(*engine);
        engine::ui::UiSystem::install(*engine);
        std::string error;
        if (display == Display::Window) {
            renderer = engine::render::RenderSystem::createForWindow(*offscreenWindow(error), error);
            engine::ui::UiSystem::setScreen({180.0f, 390.0f});
            renderer->setUiSource([this] {
                engine::ui::UiSystem::buildDrawList(uiList);
                return &uiList;
            });
            drawEvery = 20;  // software GL: one frame in twenty is drawn, so the run stays quick
        } else {
            renderer = engine::render::RenderSystem::createHeadless();
            engine::ui::UiSystem::setScreen({540.0f, 1170.0f});
            renderer->attach(*engine);
        }
        engine::AudioSystem::initDefault(true);
        engine::AudioSystem::driveFrom(*engine);
        engine::ui::UiSystem::ensureRoots();
        wireGameServices();
        engine::input::Input::setSource(&autoplay);
        createFirstScene();
    }
    ~Launch() {
        engine::input::Input::setSource(nullptr);
        engine.reset();
        renderer.reset();
        engine::AudioSystem::shutdown();
        GlobalFunc::SetEnterGameHost(nullptr);
        GameplayPorts::install({});
    }

    // One frame, then what the player does besides steering: read the tip, take a reward, tap to play.
    void frame() {
        engine->step();
        if (drawEvery > 0 && ++frames % drawEvery == 0) {
            renderer->renderFrame();
        }
        if (GuideLayer* guide = GuideLayer::Instance()) {
            guide->onClickOK();
        }
        if (RewardLayer* reward = RewardLayer::Instance()) {
            for (auto* b : reward->gameObject()->getComponentsInChildren<engine::ui::Button>()) {
                if (b->onClickAction == "RewardLayer.onClickClose" && b->isInteractable()) {
                    b->press();
                }
            }
        }
        GameLayer* level = GameLayer::Instance();
        GameUILayer* hud = GameUILayer::Instance();
        if (level && hud && level->gameState == GameLayer::GameState::WaitStart && ++hudFrames > 2) {
            hud->StartGame();
            hudFrames = 0;
        }
    }
    // Frames until `done`, at most `seconds` of game time.
    // Files arrive from the transfer thread in real time while frames run as fast as the
    // CPU allows, so on a busy machine a wait also lasts at least kMinWait of real time.
    bool until(const std::function<bool()>& done, double seconds) {
        const auto start = std::chrono::steady_clock::now();
        const int steps = static_cast<int>(seconds / kStep);
        for (int i = 0; !done(); ++i) {
            if (i >= steps && std::chrono::steady_clock::now() - start >= kMinWait) {
                return false;
            }
            frame();
        }
        return true;
    }
    // Waits until the button of `action` under `root` can be pressed; null when it never can.
    engine::ui::Button* pressable(engine::GameObject* root, const std::string& action) {
        engine::ui::Button* button = nullptr;
        for (auto* b : root->getComponentsInChildren<engine::ui::Button>(true)) {
            if (b->onClickAction == action) {
                button = b;
            }
        }
        const bool ready =
            button &&
            until([&] { return button->gameObject()->activeInHierarchy() && button->isInteractable(); },
                  30.0);
        return ready ? button : nullptr;
    }
    // Presses the button of `action` under `root` once it can be pressed.
    bool press(engine::GameObject* root, const std::string& action) {
        engine::ui::Button* button = pressable(root, action);
        if (button) {
            button->press();
        }
        return button != nullptr;
    }
    // The open screens and popups, for failure messages.
    static std::string openLayers() {
        std::string names;
        for (const char* rootPath : {"Canvas/SafeArea", "Canvas_High"}) {
            engine::GameObject* root = engine::GameObject::find(rootPath);
            for (std::size_t i = 0; root && i < root->childCount(); ++i) {
                if (root->child(i)->activeSelf() && !root->child(i)->isDestroyed()) {
                    names += root->child(i)->name() + " ";
                }
            }
        }
        return names;
    }

    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::render::RenderSystem> renderer;
    engine::ui::UiDrawList uiList;
    AutoplayInput autoplay;
    int hudFrames = 0;
    int drawEvery = 0;  // 0: the renderer runs in every frame's render stage
    int frames = 0;
};

struct Progress {
    int stars, diamonds, exp;
    friend bool operator==(const Progress&, const Progress&) = default;
};

Progress progress() {
    return {GameData::getStar(), GameData::getMyDiamond(), GameData::getMyExp()};
}

class FirstSession : public StartupFixture, public ::testing::WithParamInterface<Display> {
protected:
    void SetUp() override {
        std::string why;
        if (GetParam() == Display::Window && !offscreenWindow(why)) {
            GTEST_SKIP() << "no OpenGL context: " << why;
        }
        StartupFixture::SetUp();
        engine.reset();  // each launch brings its own
        GlobalFunc::SetEnterGameHost(nullptr);
        engine::Config::set("remoteConfigBaseUrl", "");
        engine::Config::set("geolocationUrl", "");
    }
};

TEST_P(FirstSession, GuideSongResultsSongListSongReplayThenTheLoadingScreenNextTime) {
    Progress kept{};
    {
        Launch game(GetParam());
        // The guide song, straight away.
        ASSERT_TRUE(game.until([] { return GameLayer::Instance() != nullptr; }, 10.0));
        EXPECT_EQ(LoadLayer::Instance(), nullptr);
        EXPECT_EQ(GameLayer::Instance()->songListData.id, 1001);
        ASSERT_TRUE(game.until([] { return GameOverLayer::Instance() != nullptr; }, 400.0));
        EXPECT_EQ(GameLayer::lastRun().songListData.id, 1001);
        EXPECT_EQ(engine::Preferences::getInt("isFirstEnter", 1), 0);

        // Back to the main screen and its song list.
        ASSERT_TRUE(game.press(GameOverLayer::Instance()->gameObject(), "GameOverLayer.onClickBack"))
            << Launch::openLayers();
        ASSERT_TRUE(game.until([] { return MainLayer::Instance() && !GameOverLayer::Instance(); }, 5.0));
        MainLayer* main = MainLayer::Instance();
        ASSERT_NE(main->songLayer.get(), nullptr);
        EXPECT_EQ(LayerManager::curShowLayer, Consts::Layer::MainLayer);
        EXPECT_EQ(live(live(main->top).text_diamond).text, std::to_string(GameData::getMyDiamond()));
        // The results screen closed before the main screen looked: the first day's reward is offered.
        EXPECT_NE(DailyLoginLayer::Instance(), nullptr);

        // Song 1003 from its cell.
        SongItem* cell = nullptr;
        ASSERT_TRUE(game.until(
            [&] {
                for (auto* item : live(main->songLayer).gameObject()->getComponentsInChildren<SongItem>()) {
                    if (item->songData.id == 1003) {
                        cell = item;
                    }
                }
                return cell != nullptr;
            },
            5.0));
        cell->onClickPlay();
        ASSERT_TRUE(game.until([] { return GameLayer::Instance() != nullptr; }, 10.0));
        EXPECT_EQ(MainLayer::Instance(), nullptr);  // entering a song closes the main screen
        EXPECT_EQ(GameLayer::Instance()->songListData.id, 1003);
        ASSERT_TRUE(game.until([] { return GameOverLayer::Instance() != nullptr; }, 400.0));
        EXPECT_EQ(GameLayer::lastRun().songListData.id, 1003);
        EXPECT_TRUE(GameLayer::lastRun().isEnd);

        // The second three-star run asks for a rating; the player closes the prompt, then the show goes on.
        engine::GameObject* rateClose =
            engine::GameObject::find("Canvas_High/RateLayer(Clone)/panel/closeBtn");
        ASSERT_NE(rateClose, nullptr) << Launch::openLayers();
        rateClose->getComponent<engine::ui::Button>()->press();

        // Replay, and its results.
        ASSERT_TRUE(game.press(GameOverLayer::Instance()->gameObject(), "GameOverLayer.onClickReplay"))
            << Launch::openLayers();
        ASSERT_TRUE(game.until([] { return GameLayer::Instance() != nullptr; }, 10.0));
        ASSERT_TRUE(game.until([] { return GameOverLayer::Instance() != nullptr; }, 400.0));
        EXPECT_EQ(GameLayer::lastRun().songListData.id, 1003);
        // The results are settled once the way back can be pressed.
        ASSERT_NE(game.pressable(GameOverLayer::Instance()->gameObject(), "GameOverLayer.onClickBack"),
                  nullptr)
            << Launch::openLayers();
        kept = progress();
        EXPECT_GT(kept.stars, 0);
        EXPECT_GT(kept.exp, 0);
    }
    // The player quits and comes back.
    LayerManager::Reset();
    GameData::ResetRunFlags();
    {
        Launch game(GetParam());
        ASSERT_TRUE(game.until([] { return LoadLayer::Instance() != nullptr; }, 10.0));
        EXPECT_EQ(GameLayer::Instance(), nullptr);
        ASSERT_TRUE(game.until([] { return MainLayer::Instance() != nullptr; }, 15.0));
        EXPECT_EQ(progress(), kept);
        TopPanel* top = MainLayer::Instance()->top.get();
        EXPECT_EQ(live(top->text_star).text, std::to_string(kept.stars));
        EXPECT_EQ(live(top->text_diamond).text, std::to_string(kept.diamonds));
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, FirstSession, ::testing::Values(Display::Headless, Display::Window),
                         [](const auto& instance) {
                             return instance.param == Display::Window ? "Window" : "Headless";
                         });

}  // namespace

namespace {

// Every event the hub commits, as its JSON object.
class CommittedEvents : public engine::analytics::EventSink {
public:
    void record(const engine::analytics::AnalyticsEvent&, const std::string& jsonText) override {
        events.push_back(nlohmann::json::parse(jsonText));
    }
    std::vector<nlohmann::json> events;
};

// The uuids of `service`'s events, in order.
std::vector<std::string> uuidsOf(const std::vector<nlohmann::json>& events, const std::string& service) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        if (e["service"] == service) {
            out.push_back(e["uuid"]);
        }
    }
    return out;
}

// The main stream's events with their song: "enter_ingame 1001".
std::vector<std::string> gameEvents(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        if (e["service"] != "thinking" || e["kind"] != "track") {
            continue;
        }
        std::string line = e["name"];
        const auto& p = e["properties"];
        for (const char* key : {"songname", "song_id"}) {
            if (p.contains(key)) {
                line += " " + p[key].dump();
            }
        }
        out.push_back(line);
    }
    return out;
}

class AnalyticsSession : public FirstSession {};

// The first session again, against a loopback receiver: every event the screens send arrives once, in
// the order tracked, with the main stream's super properties.
TEST_P(AnalyticsSession, EveryEventOfTheScreensReachesTheReceiverOnceInOrder) {
    testsupport::AnalyticsReceiver receiver;
    ASSERT_TRUE(receiver.running());
    for (const char* service : {"thinking", "firebase", "adjust"}) {
        engine::Config::set(std::string(service) + "ReceiverUrl", receiver.url(service));
    }
    engine::Config::set("analyticsRetryBaseSeconds", "0.05");
    engine::analytics::Analytics::close();
    AnalyticDataHelper::ResetForTests();
    AnalyticHelper::ResetForTests();
    OpenAnalyticsHub();
    auto committed = std::make_shared<CommittedEvents>();
    engine::analytics::Analytics::addSink(committed);
    {
        Launch game(GetParam());
        ASSERT_TRUE(game.until([] { return GameOverLayer::Instance() != nullptr; }, 400.0));
        ASSERT_TRUE(game.press(GameOverLayer::Instance()->gameObject(), "GameOverLayer.onClickBack"));
        ASSERT_TRUE(game.until([] { return MainLayer::Instance() && !GameOverLayer::Instance(); }, 5.0));
        SongItem* cell = nullptr;
        ASSERT_TRUE(game.until(
            [&] {
                for (auto* item : MainLayer::Instance()
                                      ->songLayer.get()
                                      ->gameObject()
                                      ->getComponentsInChildren<SongItem>()) {
                    cell = item->songData.id == 1003 ? item : cell;
                }
                return cell != nullptr;
            },
            5.0));
        cell->onClickPlay();
        ASSERT_TRUE(game.until([] { return GameOverLayer::Instance() != nullptr; }, 400.0));
        // The second three-star run asks for a rating; the player closes the prompt first.
        engine::GameObject* rateClose =
            engine::GameObject::find("Canvas_High/RateLayer(Clone)/panel/closeBtn");
        ASSERT_NE(rateClose, nullptr) << Launch::openLayers();
        rateClose->getComponent<engine::ui::Button>()->press();
        ASSERT_TRUE(game.press(GameOverLayer::Instance()->gameObject(), "GameOverLayer.onClickReplay"));
        // The replay runs once the tap has started it; the tap's event is committed with the next
        // frame; then everything tracked so far has arrived.
        int framesPlaying = 0;
        ASSERT_TRUE(game.until(
            [&] {
                const GameLayer* level = GameLayer::Instance();
                framesPlaying =
                    level && level->gameState == GameLayer::GameState::Gaming ? framesPlaying + 1 : 0;
                return framesPlaying > 1 && receiver.deliveredCount() == committed->events.size();
            },
            30.0));
    }
    const auto tracked = committed->events;
    engine::analytics::Analytics::close();  // the receiver goes with this test
    const auto delivered = receiver.delivered();
    for (const char* service : {"thinking", "firebase"}) {
        EXPECT_EQ(uuidsOf(delivered, service), uuidsOf(tracked, service)) << service;
    }
    EXPECT_EQ(receiver.duplicates(), 0u);
    EXPECT_EQ(receiver.malformed(), 0u);
    // The results screen's settlement reports its diamonds around the screen's own events; they are
    // counted apart.
    std::vector<std::string> screens = gameEvents(delivered);
    const auto gains = std::erase(screens, "gain_diamond");
    // The ad stand-in's loads and impressions come on its own clock; only the screens' order is fixed.
    std::erase_if(screens, [](const std::string& name) { return name.starts_with("ad_"); });
    EXPECT_EQ(gains, 2u) << "one settlement per results screen";
    EXPECT_EQ(screens, (std::vector<std::string>{
                           "app_install", "app_start",
                           // the guide song, straight away, and its results
                           "enter_ingame 1001", "nu_enter_ingame", "nu_ingame_taptoplay",
                           "click_ingame_taptoplay 1001", "nu_enter_overpage", "enter_overpage 1001",
                           "click_overpage_return 1001",
                           // song 1003 from the main screen's list, its results, the replay
                           "click_main_songstart 1003", "enter_ingame 1003", "click_ingame_taptoplay 1003",
                           "enter_overpage 1003", "click_overpage_replay 1003", "enter_ingame 1003",
                           "click_ingame_taptoplay 1003"}));
    std::vector<std::string> userProperties;
    std::vector<bool> replays;
    for (const auto& e : delivered) {
        if (e["service"] == "thinking") {
            const auto& supers = e["superProperties"];
            EXPECT_EQ(supers["abTest"], GameData::ABTestName()) << e["name"];
            EXPECT_EQ(supers["memoryRam"], 8000000000LL / (1024 * 1024)) << e["name"];
            EXPECT_EQ(supers["lt"], 0) << e["name"];
        }
        if (e["kind"] == "user_set") {
            userProperties.push_back(e["name"]);
        }
        if (e["name"] == "click_main_songstart") {
            EXPECT_EQ(e["properties"]["type"], "free");
        }
        if (e["name"] == "click_ingame_taptoplay") {
            replays.push_back(e["properties"]["isReplay"]);
        }
    }
    EXPECT_EQ(replays, (std::vector<bool>{false, false, true}));
    for (const char* name : {"user_lt", "user_ab", "user_ram"}) {
        EXPECT_NE(std::find(userProperties.begin(), userProperties.end(), name), userProperties.end())
            << name;
    }
    // Firebase's replay event, its parameters as text.
    const auto firebase = std::find_if(delivered.begin(), delivered.end(), [](const auto& e) {
        return e["service"] == "firebase" && e["name"] == "click_replay";
    });
    ASSERT_NE(firebase, delivered.end());
    EXPECT_EQ((*firebase)["properties"], (nlohmann::json{{"song_id", "1003"}, {"u", "0"}}));
}

INSTANTIATE_TEST_SUITE_P(Displays, AnalyticsSession, ::testing::Values(Display::Headless),
                         [](const auto&) { return "Headless"; });

}  // namespace
