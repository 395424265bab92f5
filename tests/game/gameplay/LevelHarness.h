#pragma once

// A headless level for tests: a fixed-step engine on a manual clock, the game's
// templates, recording fakes for the parts around the level (music, HUD,
// layers, player state) and helpers to run frames.

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputStage.h"
#include "engine/physics/Colliders.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "engine/scene/Time.h"
#include "game/gameplay/BlockScript.h"
#include "game/gameplay/GameLayer.h"
#include "game/gameplay/GameplayComponents.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/NoteChart.h"
#include "game/gameplay/PlayerCollision.h"
#include "game/gameplay/PlayerScript.h"
#include "game/gameplay/PoolManager.h"
#include "game/gameplay/SongEntity.h"
#include "tests/support/GameStateGuards.h"
#include "tests/support/LogCapture.h"

namespace arcroll::testing {

inline constexpr double kStep = 1.0 / 120.0;

using testsupport::LogCapture;

// A music voice whose clock is driven by the frame loop, as the null audio device does.
class FakeMusic : public IMusicPlayer {
public:
    bool playing = false;
    bool frozen = false;  // the position stops moving (a stalled device)
    double position = 0.0;
    std::vector<std::string> calls;
    std::vector<std::string> sounds;
    std::vector<int> buzzes;

    void advance(double dt) {
        if (playing && !frozen)
            position += dt;
    }
    void resumeMusic() override {
        playing = true;
        calls.push_back("resume");
    }
    void pauseMusic() override {
        playing = false;
        calls.push_back("pause");
    }
    void stopMusic() override {
        playing = false;
        calls.push_back("stop");
    }
    bool isPlaying() const override { return playing; }
    double getTime() const override { return position; }
    void setTime(double t) override { position = t; }
    void playSound(std::string_view name) override { sounds.emplace_back(name); }
    void vibrate(int ms) override { buzzes.push_back(ms); }
};

// The HUD's life counter and pickups as the real HUD keeps them; every call recorded.
class FakeHud : public IGameHud {
public:
    int curHp = 3;
    int hearts = 3;
    int keys = 0;
    std::vector<std::string> events;
    std::vector<float> missClocks;
    std::vector<float> scoreClocks;
    std::vector<int> stars;

    static float clock() { return GameLayer::Instance() ? GameLayer::Instance()->musicPlayTime : -1.0f; }
    void miss() override {
        missClocks.push_back(clock());
        events.push_back("miss");
        // LoseHp: the last life kills the ball.
        curHp -= 1;
        if (curHp <= 0) {
            curHp = 0;
            if (auto* ball = PlayerScript::Instance())
                ball->die();
        }
        if (auto* level = GameLayer::Instance())
            level->comboCount = 0;
    }
    void HpDie() override {
        events.push_back("HpDie");
        curHp = 0;
    }
    void refreshScore(int value, int level) override {
        scoreClocks.push_back(clock());
        events.push_back("score " + std::to_string(value) + " L" + std::to_string(level));
    }
    void AddKey() override {
        events.push_back("key");
        auto* level = GameLayer::Instance();
        if (level && !level->mIsGetKey) {
            level->mIsGetKey = true;
            ++keys;
        }
    }
    void getStar(int index) override {
        events.push_back("star " + std::to_string(index));
        stars.push_back(index);
    }
    void AddHp() override {
        events.push_back("AddHp");
        curHp = std::min(curHp + 1, hearts);
    }
};

class FakeLayers : public IGameLayers {
public:
    std::vector<std::string> calls;
    int count(const std::string& c) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), c));
    }
    void showGameUI() override { calls.push_back("GameUILayer"); }
    void closeGameUI() override { calls.push_back("close GameUILayer"); }
    void showGuide() override { calls.push_back("GuideLayer"); }
    void showGameOver() override { calls.push_back("GameOverLayer"); }
    void showRelive() override { calls.push_back("GameReliveLayer"); }
    void showWelcome() override { calls.push_back("WelComeLayer"); }
    void toast(std::string_view t) override { calls.push_back("toast " + std::string(t)); }
    void backToMain() override { calls.push_back("backToMain"); }
};

class FakeProgress : public IPlayerProgress {
public:
    int firstEnter = 0;
    int gameOverCount = 1;
    int playCount = 0;
    int sceneId = 0;
    std::map<int, SongListData> songs;
    float sensitivityValue = 1.2f;
    float audioOffsetSeconds = 0.0f;
    float visualOffsetSeconds = 0.0f;
    void addPlayCount() override { ++playCount; }
    float sensitivity() const override { return sensitivityValue; }
    float audioOffset() const override { return audioOffsetSeconds; }
    float visualOffset() const override { return visualOffsetSeconds; }
    void setSceneId(int id) override { sceneId = id; }
    int isFirstEnter() const override { return firstEnter; }
    int skinId() const override { return 5001; }
    int showGameOverLayerCount() const override { return gameOverCount; }
    std::optional<SongListData> getDataBySongId(int id) const override {
        auto it = songs.find(id);
        return it == songs.end() ? std::nullopt : std::optional<SongListData>(it->second);
    }
};

class FakeDevice : public IDeviceFacts {
public:
    std::int64_t ram = 2'000'000'000LL;
    std::int64_t totalRam() const override { return ram; }
};

// Reads chart files from the test data folder.
class FixtureTexts : public IResourceTexts {
public:
    void LoadText(const std::string& path, std::function<void(std::optional<std::string>)> onLoad) override {
        std::ifstream in(std::string(ARCROLL_SOURCE_DIR) + "/tests/game/gameplay/data/" + path);
        if (!in)
            return onLoad(std::nullopt);
        std::stringstream s;
        s << in.rdbuf();
        onLoad(s.str());
    }
};

NodeData note(float time, BlockType type, float pos = 0, float size = 0, std::string moveAB = "",
              std::string p1 = "", std::string fillAB = "");

// One level on a fresh engine. Construct, then load() a chart and start().
class LevelHarness {
public:
    // The packaged resources and the level's ports, the ones before back when the harness goes.
    testsupport::ResourceRoot resources{testsupport::ResourceRoot::packaged()};
    testsupport::InstalledPorts installed;
    std::shared_ptr<engine::ManualFrameClock> clock = std::make_shared<engine::ManualFrameClock>();
    std::unique_ptr<engine::Engine> engine;
    FakeMusic music;
    FakeHud hud;
    FakeLayers layers;
    FakeProgress progress;
    FakeDevice device;
    FixtureTexts texts;
    GameLayer* level = nullptr;

    explicit LevelHarness(int speed = 24, int hp = 3);
    ~LevelHarness();

    // Creates the level for `chart` (already in memory form) with song `songId`.
    GameLayer* load(std::vector<NodeData> chart, int songId = 2001);
    // Loads the chart file `name` through the chart loader, then the level.
    GameLayer* loadFile(const std::string& name, int songId = 2001);
    // The first tap.
    bool start() { return level->startGame(); }
    // Runs `frames` fixed frames.
    void run(int frames = 1);
    // Seconds per frame from now on (kStep unless set).
    void setStep(double seconds);
    // Runs frames until `done` or `maxFrames`; returns the frames run.
    template <class Pred>
    int runUntil(Pred done, int maxFrames = 100000) {
        int n = 0;
        while (n < maxFrames && !done()) {
            run();
            ++n;
        }
        return n;
    }
    // Spawned elements (live children of the level's element parent).
    std::vector<BlockScript*> elements() const;
    float clockNow() const { return level ? level->musicPlayTime : 0.0f; }
};

}  // namespace arcroll::testing
