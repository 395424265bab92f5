// The confirm and back keys on every kind of screen, pressed as the window reports them:
// typed key events into the window's input, read in the frame's Input stage and given to
// the open layers in its Update stage.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MenuHarness.h"
#include "RewardScreensHarness.h"
#include "ScreensHarness.h"
#include "engine/input/InputStage.h"
#include "engine/input/WindowInput.h"
#include "game/data/GameData.h"
#include "game/ui/DailyLoginLayer.h"
#include "game/ui/GuideLayer.h"
#include "game/ui/LayerKeys.h"
#include "game/ui/MainLayer.h"
#include "game/ui/RateLayer.h"
#include "game/ui/RewardLayer.h"
#include "game/ui/SetLayer.h"
#include "game/ui/WelComeLayer.h"

namespace arcroll::testing {
namespace {

using engine::KeyCode;

// The window's input as the source of the engine's frames.
class Keyboard {
public:
    Keyboard() { engine::input::Input::setSource(&input_); }
    ~Keyboard() { engine::input::Input::setSource(nullptr); }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // A press and its release between two frames.
    void tap(KeyCode key) {
        for (const auto kind :
             {engine::PlatformEvent::Kind::KeyPressed, engine::PlatformEvent::Kind::KeyReleased}) {
            engine::PlatformEvent e;
            e.kind = kind;
            e.key = key;
            input_.handleEvent(e);
        }
    }

private:
    engine::input::WindowInput input_;
};

const char* keyName(KeyCode key) {
    switch (key) {
        case KeyCode::Enter:
            return "Enter";
        case KeyCode::Space:
            return "Space";
        case KeyCode::KeypadEnter:
            return "keypad Enter";
        case KeyCode::Escape:
            return "Escape";
        default:
            return "another key";
    }
}

// ---- The level: ready screen, run, pause, revive, a popup over the ready screen ----

std::vector<NodeData> quietChart() {
    return {note(60.0f, BlockType::Normal, 180, 60)};
}

GameLayer::GameState state() {
    return GameLayer::Instance() ? GameLayer::Instance()->gameState : GameLayer::GameState::End;
}

struct LevelCase {
    const char* screen;
    std::function<void(ScreensHarness&)> reach;
    KeyCode key;
    const char* outcome;
    std::function<bool(ScreensHarness&)> happened;
};

void playing(ScreensHarness& s) {
    s.tapToPlay();
    s.runSeconds(1.0);
}

void paused(ScreensHarness& s) {
    playing(s);
    ASSERT_TRUE(PauseRunningGame());
    s.h.run(2);
}

// Dead, with the revive popup's countdown past the moment its way out shows.
void reviveOffered(ScreensHarness& s, double secondsAfterDeath) {
    playing(s);
    PlayerScript::Instance()->die();
    s.runSeconds(secondsAfterDeath);
}

TEST(LayerKeys, TheLevelsScreensAnswerConfirmAndBack) {
    const auto ready = [](ScreensHarness&) {};
    const auto rewardOverReady = [](ScreensHarness& s) {
        LayerManager::ShowLayer(Consts::Layer::RewardLayer);
        s.runSeconds(2.1);  // its close button shows after two seconds
    };
    const LevelCase cases[] = {
        {"the ready screen", ready, KeyCode::Enter, "taps to play",
         [](ScreensHarness&) { return state() == GameLayer::GameState::Gaming; }},
        {"the ready screen", ready, KeyCode::Space, "taps to play",
         [](ScreensHarness&) { return state() == GameLayer::GameState::Gaming; }},
        {"the ready screen", ready, KeyCode::KeypadEnter, "taps to play",
         [](ScreensHarness&) { return state() == GameLayer::GameState::Gaming; }},
        {"the ready screen", ready, KeyCode::Escape, "does nothing",
         [](ScreensHarness&) {
             return state() == GameLayer::GameState::WaitStart &&
                    ScreensHarness::openLayers(Consts::Layer::GamePauseLayer) == 0;
         }},
        {"a run in play", playing, KeyCode::Escape, "pauses it like the pause button",
         [](ScreensHarness&) {
             return state() == GameLayer::GameState::Pause &&
                    ScreensHarness::openLayers(Consts::Layer::GamePauseLayer) == 1;
         }},
        {"a run in play", playing, KeyCode::Enter, "does nothing",
         [](ScreensHarness&) {
             return state() == GameLayer::GameState::Gaming &&
                    ScreensHarness::openLayers(Consts::Layer::GamePauseLayer) == 0;
         }},
        {"the pause screen", paused, KeyCode::Escape, "resumes like its resume button",
         [](ScreensHarness& s) {
             return state() == GameLayer::GameState::Gaming && s.h.music.playing &&
                    ScreensHarness::openLayers(Consts::Layer::GamePauseLayer) == 0;
         }},
        {"the pause screen", paused, KeyCode::Enter, "resumes (its main button)",
         [](ScreensHarness&) {
             return state() == GameLayer::GameState::Gaming &&
                    ScreensHarness::openLayers(Consts::Layer::GamePauseLayer) == 0;
         }},
        {"the revive popup before its way out shows", [](ScreensHarness& s) { reviveOffered(s, 1.0); },
         KeyCode::Escape, "does nothing",
         [](ScreensHarness&) {
             return GameLayer::Instance() && ScreensHarness::openLayers(Consts::Layer::GameReliveLayer) == 1;
         }},
        {"the revive popup", [](ScreensHarness& s) { reviveOffered(s, 2.5); }, KeyCode::Escape,
         "gives up the run like its exit button",
         [](ScreensHarness&) {
             return !GameLayer::Instance() && ScreensHarness::openLayers(Consts::Layer::GameReliveLayer) == 0;
         }},
        {"a popup over the ready screen", rewardOverReady, KeyCode::Enter, "closes the popup, no tap to play",
         [](ScreensHarness&) {
             return state() == GameLayer::GameState::WaitStart &&
                    ScreensHarness::openLayers(Consts::Layer::RewardLayer) == 0;
         }},
        {"a popup over the ready screen", rewardOverReady, KeyCode::Escape, "closes the popup",
         [](ScreensHarness&) {
             return state() == GameLayer::GameState::WaitStart &&
                    ScreensHarness::openLayers(Consts::Layer::RewardLayer) == 0;
         }},
    };
    for (const LevelCase& c : cases) {
        ScreensHarness s;
        attachLayerKeys(*s.h.engine);
        ASSERT_TRUE(s.load(quietChart()));
        s.h.run(2);  // the ready panel has shown
        c.reach(s);
        Keyboard keys;
        keys.tap(c.key);
        s.h.run(2);
        EXPECT_TRUE(c.happened(s)) << keyName(c.key) << " on " << c.screen << " " << c.outcome;
    }
}

// The ready screen: a key held since before it showed, or repeated by the system, is not a tap.
TEST(LayerKeys, OnePressIsOneTap) {
    ScreensHarness s;
    attachLayerKeys(*s.h.engine);
    ASSERT_TRUE(s.load(quietChart()));
    s.h.run(2);
    Keyboard keys;
    engine::input::WindowInput repeatOnly;
    engine::PlatformEvent held;
    held.kind = engine::PlatformEvent::Kind::KeyPressed;
    held.key = KeyCode::Enter;
    held.repeat = true;
    repeatOnly.handleEvent(held);
    engine::input::Input::setSource(&repeatOnly);
    s.h.run(2);
    EXPECT_EQ(state(), GameLayer::GameState::WaitStart);
}

// ---- The menus: the main screen and its tabs, and the popups over it ----

class MenuKeys : public RewardScreensScene {
protected:
    void SetUp() override {
        RewardScreensScene::SetUp();
        engine::input::attachToEngine(*engine_);
        attachLayerKeys(*engine_);
    }
    void press(KeyCode key) {
        keys_.tap(key);
        run(2);
    }
    MainLayer* openMain() {
        LayerManager::ShowLayer(Consts::Layer::MainLayer);
        run(2);
        return MainLayer::Instance();
    }
    // The focused layer is the results screen or its song list.
    static bool inResults(LayerBase* results) {
        LayerBase* focused = LayerManager::FocusedLayer();
        return focused && (focused == results || focused->gameObject()->isChildOf(results->gameObject()));
    }
    // A first clear's results screen, its reward popup and then the screen's own buttons, all by `key`.
    void resultsScreen(KeyCode key);
    static bool songTabShown(MainLayer& main) {
        LayerBase* songs = main.songLayer.get();
        return songs && songs->isActiveAndEnabled();
    }

    Keyboard keys_;
};

TEST_F(MenuKeys, OnTheSongListNeitherKeyDoesAnything) {
    MainLayer* main = openMain();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(songTabShown(*main));
    for (const KeyCode key : {KeyCode::Escape, KeyCode::Enter}) {
        const std::size_t soundsBefore = sounds.size();
        press(key);
        EXPECT_EQ(MainLayer::Instance(), main) << keyName(key) << ": no quit, no other screen";
        EXPECT_TRUE(songTabShown(*main)) << keyName(key);
        EXPECT_EQ(sounds.size(), soundsBefore) << keyName(key) << ": not even a click";
        EXPECT_TRUE(enter->entered.empty()) << keyName(key) << ": no song entered";
    }
}

TEST_F(MenuKeys, BackFromAnotherTabReturnsToTheSongList) {
    MainLayer* main = openMain();
    ASSERT_NE(main, nullptr);
    for (const int tab : {MainLayer::Shop, MainLayer::Settings}) {
        main->onClickTab(tab);
        run(2);
        ASSERT_FALSE(songTabShown(*main)) << tab;
        press(KeyCode::Escape);
        EXPECT_TRUE(songTabShown(*main)) << tab;
        EXPECT_EQ(MainLayer::Instance(), main) << tab;
    }
    // The settings tab was only hidden, as a tap on the song tab would leave it.
    ASSERT_TRUE(main->setLayer);
    EXPECT_FALSE(main->setLayer->gameObject()->activeSelf());
}

// The results screen: while its show plays its buttons take nothing, keys included; then
// back returns to the main screen and confirm plays the next song, as its buttons do.
void MenuKeys::resultsScreen(KeyCode key) {
    RunResult run;
    run.songListData = *SongListEntity::getInstance().getDataBySongId(1002);
    run.getStarCount = 1;
    run.isEnd = true;
    GameOverLayer::SetRunSource([run] { return run; });
    LayerBase* results = LayerManager::ShowLayer(Consts::Layer::GameOverLayer);
    ASSERT_NE(results, nullptr);
    this->run(2);
    ASSERT_TRUE(inResults(results)) << "the screen or its song list has the keys";
    press(key);
    EXPECT_EQ(GameOverLayer::Instance(), results) << keyName(key) << " during the show";
    const auto usable = [results] {
        return results->backButton->isActiveAndEnabled() && results->backButton->isInteractable();
    };
    // A first clear brings the reward popup over the screen: the same key closes it first.
    bool rewardClosedByKey = false;
    for (int frame = 0; frame < 1200 && !usable(); ++frame) {
        if (RewardLayer* reward = RewardLayer::Instance(); reward && reward->btn_close->activeInHierarchy()) {
            press(key);
            rewardClosedByKey = RewardLayer::Instance() == nullptr;
            ASSERT_EQ(GameOverLayer::Instance(), results) << keyName(key) << " went past the popup";
        }
        this->run(1);
    }
    EXPECT_TRUE(rewardClosedByKey) << keyName(key);
    ASSERT_TRUE(usable());
    ASSERT_TRUE(inResults(results)) << "no popup over the screen";
    press(key);
    runSeconds(0.5);
    if (key == KeyCode::Escape) {
        EXPECT_EQ(GameOverLayer::Instance(), nullptr);
        EXPECT_NE(MainLayer::Instance(), nullptr);
        EXPECT_TRUE(enter->entered.empty());
        EXPECT_NE(DailyLoginLayer::Instance(), nullptr);  // as after the back button: the day's reward
    } else {
        ASSERT_EQ(enter->entered.size(), 1u);
        EXPECT_NE(enter->entered[0].first, 1002);  // the next song
    }
}

TEST_F(MenuKeys, BackOnTheResultsScreenReturnsToTheMainScreenOnceItsShowHasPlayed) {
    resultsScreen(KeyCode::Escape);
}

TEST_F(MenuKeys, ConfirmOnTheResultsScreenPlaysTheNextSongOnceItsShowHasPlayed) {
    resultsScreen(KeyCode::Enter);
}

// Each popup over the main screen, closed by its close button or by a key: the same
// click path, so the same sounds, messages, analytics and last closed layer.
TEST_F(MenuKeys, APopupClosedByAKeyClosesAsItsButtonWould) {
    struct Case {
        Consts::Layer layer;
        KeyCode key;
        double settle;  // seconds before its button shows
    };
    const Case cases[] = {
        {Consts::Layer::SetLayer, KeyCode::Escape, 0.1},
        {Consts::Layer::SetLayer, KeyCode::Enter, 0.1},
        {Consts::Layer::RateLayer, KeyCode::Escape, 0.1},
        {Consts::Layer::WelComeLayer, KeyCode::Escape, 0.1},
        {Consts::Layer::WelComeLayer, KeyCode::Enter, 0.1},
        {Consts::Layer::GuideLayer, KeyCode::Enter, 0.1},
        {Consts::Layer::RewardLayer, KeyCode::Escape, 2.1},
        {Consts::Layer::RewardLayer, KeyCode::Space, 2.1},
        {Consts::Layer::LanguageLayer, KeyCode::Escape, 0.1},
    };
    MainLayer* main = openMain();
    ASSERT_NE(main, nullptr);
    const auto closeBy = [&](const Case& c, bool byKey) {
        LayerBase* popup = LayerManager::ShowLayer(c.layer);
        EXPECT_NE(popup, nullptr) << LayerManager::LayerName(c.layer);
        if (!popup) {
            return std::vector<std::string>{};
        }
        runSeconds(c.settle);
        EXPECT_EQ(LayerManager::FocusedLayer(), popup) << LayerManager::LayerName(c.layer);
        const std::size_t soundsBefore = sounds.size();
        const std::size_t eventsBefore = analytics->events.size();
        if (byKey) {
            press(c.key);
        } else {
            engine::ui::Button* button =
                c.key == KeyCode::Escape ? popup->backButton.get() : popup->mainButton.get();
            EXPECT_NE(button, nullptr) << LayerManager::LayerName(c.layer);
            if (button) {
                button->press();
            }
            run(2);
        }
        runSeconds(0.5);  // pop-out animations
        std::vector<std::string> effects(sounds.begin() + static_cast<std::ptrdiff_t>(soundsBefore),
                                         sounds.end());
        for (std::size_t i = eventsBefore; i < analytics->events.size(); ++i) {
            effects.push_back("event " + analytics->events[i].first);
        }
        effects.push_back("last closed " + std::string(LayerManager::LayerName(LayerManager::curLastLayer)));
        effects.push_back("open " + std::to_string(ScreensHarness::openLayers(c.layer)));
        return effects;
    };
    for (const Case& c : cases) {
        const std::vector<std::string> byButton = closeBy(c, false);
        const std::vector<std::string> byKey = closeBy(c, true);
        EXPECT_EQ(byKey, byButton) << keyName(c.key) << " on " << LayerManager::LayerName(c.layer);
        EXPECT_EQ(byKey.back(), "open 0") << keyName(c.key) << " on " << LayerManager::LayerName(c.layer);
        EXPECT_EQ(MainLayer::Instance(), main);
    }
}

// The popup shown last has the keys; one without a button for a key keeps it all the same.
TEST_F(MenuKeys, TheTopPopupHasTheKeysAndAPopupWithoutTheButtonKeepsThem) {
    MainLayer* main = openMain();
    ASSERT_NE(main, nullptr);
    main->onClickTab(MainLayer::Shop);
    GameData::SetDailyLoginDay(2);
    LayerManager::ShowLayer(Consts::Layer::DailyLoginLayer);
    run(2);
    ASSERT_NE(DailyLoginLayer::Instance(), nullptr);
    // The daily popup has no way out but today's claim: back stays with it, the tab stays too.
    press(KeyCode::Escape);
    EXPECT_NE(DailyLoginLayer::Instance(), nullptr);
    EXPECT_FALSE(songTabShown(*main));
    // Confirm claims today's tile, as tapping it does: the reward popup opens on top.
    press(KeyCode::Enter);
    EXPECT_EQ(GameData::DailyLoginDay(), 3);
    ASSERT_NE(RewardLayer::Instance(), nullptr);
    EXPECT_EQ(LayerManager::FocusedLayer(), RewardLayer::Instance());
    // The reward popup closes first, and the daily popup with it.
    runSeconds(2.1);
    press(KeyCode::Enter);
    runSeconds(0.5);
    EXPECT_EQ(RewardLayer::Instance(), nullptr);
    EXPECT_EQ(DailyLoginLayer::Instance(), nullptr);
    EXPECT_EQ(GameData::DailyLoginDay(), 3);  // one press, one claim
    // Nothing is open over the main screen now: back leaves the shop tab.
    press(KeyCode::Escape);
    EXPECT_TRUE(songTabShown(*main));
}

}  // namespace
}  // namespace arcroll::testing
