/*
 * Each test gets its own engine, data folder and recorders, built in SetUp and taken down in
 * TearDown. Frames pass when the test calls run or runSeconds, so game time stands still between
 * calls. The recorders sit where the menu's output leaves it: EventLog receives tracked events,
 * EnterRecorder receives requests to enter a song, and sounds collects effect names. Several hooks
 * set here are static and outlast the fixture, so TearDown has to clear them before the next test.
 */
#pragma once

// A headless menu scene for tests: a fixed-step engine on a manual clock with
// the UI, tweens and tasks, the game's layer templates, a fresh preferences
// store, a small song table and chapter, and a recording analytics service.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MessageBus.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Time.h"
#include "engine/storage/Preferences.h"
#include "engine/tween/SceneTweens.h"
#include "engine/ui/UiSystem.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/analytics/AnalyticHelper.h"
#include "game/audio/AudioScript.h"
#include "game/data/Entities.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/music/MyMusicShelf.h"
#include "game/music/OwnSongFiles.h"
#include "game/ui/GameOverLayer.h"
#include "game/ui/LayerManager.h"
#include "game/ui/LevelScreens.h"
#include "game/ui/SongLayer.h"
#include "tests/support/GameTestEnvironment.h"

namespace arcroll::testing {

// Shared by the engine's fixedStep and runSeconds, so that seconds and frames agree:
// runSeconds(0.5) gives 0.5 * 60 + 0.5 = 30.5, cut to 30 frames. The added half rounds to the
// nearest frame.
inline constexpr double kMenuStep = 1.0 / 60.0;

inline SongListData songRow(int id, const std::string& name, int unlockType = 0, int tag = 0,
                            int difficulty = 1) {
    SongListData row;
    row.id = id;
    row.name = name;
    row.singer = "Singer " + name;
    row.unlockType = unlockType;
    row.difficluty = difficulty;
    row.tag = tag;
    row.mp3_start = 10.0f;
    row.mp3_end = 20.0f;
    return row;
}

// Only the star count and the diamonds vary: milestone(10, 20) gives {1, 10, "2_20"}.
inline ChapterData milestone(int star, int diamonds) {
    return ChapterData{1, star, "2_" + std::to_string(diamonds)};
}

// What reaches the main analytics stream.
class EventLog : public IAnalyticService {
public:
    // Kept in order of arrival, with the properties copied so that a test can read them after the
    // sender's own are gone.
    std::vector<std::pair<std::string, AnalyticProperties>> events;
    void track(const std::string& name, const AnalyticProperties* properties) override {
        // An event sent without properties is stored with an empty set, so last() still finds it
        // and returns non-null.
        events.emplace_back(name, properties ? *properties : AnalyticProperties{});
    }
    void userSet(const std::string&, const AnalyticValue&) override {}
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events) {
            n += e.first == name ? 1 : 0;
        }
        return n;
    }
    // Searches from the newest event back and returns null when the name was never tracked. The
    // pointer leads into the events vector, so a later track() can invalidate it; read it before
    // running more frames.
    const AnalyticProperties* last(const std::string& name) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->first == name) {
                return &it->second;
            }
        }
        return nullptr;
    }
};

// Records the songs entered and the effects played.
class EnterRecorder : public IEnterGameHost {
public:
    std::vector<std::pair<int, std::string>> entered;
    void StopSongPreview() override {}
    // This host opens no level, so callers are told that none is loading or running and may go on
    // to enter a song.
    bool IsLevelLoadingOrRunning() override { return false; }
    void OpenLevelLoading(int songId, const std::string& from) override {
        entered.emplace_back(songId, from);
    }
    // Unlike the other overrides, this one acts on the real layers, so tests can check what stays
    // open after a song is entered.
    void CloseResultsAndMainScreens() override { closeOpenLayers(Consts::Layer::GameOverLayer); }
};

class MenuScene : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here ends SetUp and gtest skips the test body, but TearDown still runs, so its
        // steps must cope with an engine that was never made.
        ASSERT_TRUE(env_.ready());
        music::MyMusicShelf::reset(dir_);
        music::installOwnSongs();
        engine::EngineOptions options;
        options.fixedStep = kMenuStep;
        engine_ = std::make_unique<engine::Engine>(clock_, options);
        engine::ui::UiSystem::install(*engine_);
        tweens_ = engine::tween::attachToEngine(*engine_);
        // At this size screen and canvas units are the same, and the canvas centre is (360, 780).
        engine::ui::UiSystem::setScreen({720.0f, 1560.0f});
        engine::ui::UiSystem::ensureRoots();
        registerUiLayers();
        // Previews and effects without audio files: every song is held at once.
        AudioScript::setSongSource([](const std::string&, AudioScript::ClipCallback onLoad,
                                      AudioScript::ProgressCallback) { onLoad(nullptr); },
                                   [](const std::string&) { return std::shared_ptr<engine::AudioClip>(); });
        AudioScript::setEffectLoader([this](const std::string& path) {
            // Keeps only the part after the last slash, so "a/b/click" is recorded as "click". A
            // path without a slash is kept whole, because npos + 1 wraps to 0.
            sounds.push_back(path.substr(path.rfind('/') + 1));
            return std::shared_ptr<engine::AudioClip>();
        });
        analytics = std::make_shared<EventLog>();
        AnalyticDataHelper::Initialise(analytics);
        enter = std::make_shared<EnterRecorder>();
        GlobalFunc::SetEnterGameHost(enter);
        // Bravo and Delta differ from the plain rows in unlockType, and Delta also in tag, so the
        // list has more than one kind of row to show.
        SongListEntity::getInstance().initWith({songRow(1002, "Alpha"), songRow(1003, "Bravo", 1),
                                                songRow(1004, "Charlie"), songRow(1005, "Delta", 2, 1)});
        // Ten milestones, at 10 to 100 stars in steps of ten, each with ten more diamonds than
        // stars.
        ChapterEntity::getInstance().initWith({milestone(10, 20), milestone(20, 30), milestone(30, 40),
                                               milestone(40, 50), milestone(50, 60), milestone(60, 70),
                                               milestone(70, 80), milestone(80, 90), milestone(90, 100),
                                               milestone(100, 110)});
    }
    void TearDown() override {
        music::MyMusicShelf::shutdown();
        // SetUp installs no run source; this clears one that a test may have set.
        GameOverLayer::SetRunSource(nullptr);
        AudioScript::setSongSource(nullptr, nullptr);
        // The loader captures this fixture, so it must be gone before the fixture is destroyed.
        AudioScript::setEffectLoader(nullptr);
        engine_.reset();
        // The tween manager is global and survives the engine, so leftover tweens would otherwise
        // carry over into the next test.
        engine::tween::TweenManager::global().killAll();
    }

    // Runs `frames` fixed frames.
    void run(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine_->step();
        }
    }
    // Runs frames worth `seconds` of game time.
    void runSeconds(double seconds) { run(static_cast<int>(seconds / kMenuStep + 0.5)); }
    // Game seconds since the scene started.
    static double now() { return engine::Time::time(); }

    // The song list as the main screen's Songs tab holds it, loaded as opened `from` a screen.
    SongLayer* openSongList(const std::string& from) {
        // Anchors of 0 and 1 tie the holder to the edges of the safe area, so the list is laid out
        // at full size. Returns null if the layer does not open; otherwise three frames have run
        // since loading.
        engine::GameObject* holder = engine::GameObject::create("holder", find("Canvas/SafeArea"));
        auto* rect = holder->addComponent<engine::ui::RectTransform>();
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        LayerBase* base = LayerManager::ShowLayer(Consts::Layer::SongLayer, holder->transform());
        auto* list = base ? base->gameObject()->getComponent<SongLayer>() : nullptr;
        if (list) {
            list->loadSongList(from);
            run(3);
        }
        return list;
    }

    // Stores best stars for a song.
    static void storeStars(int songId, int stars, int unlocked = 1) {
        GameData::setLocalSongData(songId, LocalSongData(songId, unlocked, stars, 0));
    }

    // The first live object at `path` under the scene, or null.
    static engine::GameObject* find(const std::string& path) { return engine::GameObject::find(path); }
    // False both for a missing object and for one that is inactive itself or under an inactive
    // parent.
    static bool active(const std::string& path) {
        engine::GameObject* o = find(path);
        return o && o->activeInHierarchy();
    }

    std::shared_ptr<engine::ManualFrameClock> clock_ = std::make_shared<engine::ManualFrameClock>();
    std::unique_ptr<engine::Engine> engine_;
    engine::Engine::StageToken tweens_ = 0;
    testsupport::GameTestEnvironment env_;
    // Refers into env_, so it must stay declared after it: members are initialised in order of
    // declaration.
    const std::filesystem::path& dir_ = env_.data().path();
    std::shared_ptr<EventLog> analytics;
    std::shared_ptr<EnterRecorder> enter;
    std::vector<std::string> sounds;
};

}  // namespace arcroll::testing
