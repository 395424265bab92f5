// The game's watch over a session a tool started: the autoplay's taps around a
// run, the run's result line once the results screen has stored it, and the
// failures that end a tool's session instead of letting it wait for ever.
#include <string>

#include "LevelOnMenuScene.h"
#include "engine/scene/MessageBus.h"
#include "game/data/EMessageType.h"
#include "game/startup/SessionWatch.h"
#include "game/ui/GameUILayer.h"
#include "game/ui/GuideLayer.h"

namespace arcroll::testing {
namespace {

// The level's screens, but no results screen ever opens.
class NoResultsScreen : public IGameLayers {
public:
    void showGameUI() override { screens_.showGameUI(); }
    void closeGameUI() override { screens_.closeGameUI(); }
    void showGuide() override { screens_.showGuide(); }
    void showRelive() override { screens_.showRelive(); }

private:
    LayerPort screens_;
};

// A short real run of song 1002 on the menu scene's screens: the HUD, the guide tip
// and the results screen, over a fresh player's data.
class SessionWatchRun : public LevelOnMenuScene {
protected:
    void SetUp() override {
        LevelOnMenuScene::SetUp();
        SongListData song = songRow(1002, "Alpha");
        song.speed = 24;
        song.hp = 3;
        SongListEntity::getInstance().initWith({song, songRow(1003, "Bravo")});
    }
    void TearDown() override {
        SongListEntity::getInstance().guideSongId = 1001;
        LevelOnMenuScene::TearDown();
    }
    // The level of song 1002 with two notes the resting ball meets, ending two seconds after the last.
    GameLayer* loadLevel() {
        auto tpl = engine::Resources::load<engine::Template>("Prefabs/Layers/GameLayer");
        GameLayer* level = tpl ? engine::instantiate(*tpl)->getComponent<GameLayer>() : nullptr;
        if (level) {
            level->init(1002, "homepage",
                        {note(1.0f, BlockType::Normal, 180, 60), note(4.0f, BlockType::Normal, 180, 60)});
        }
        return level;
    }
    static SessionWatchOptions toolRun(bool autoplay = true) {
        SessionWatchOptions o;
        o.playSongId = 1002;
        o.exitAfterRun = true;
        o.autoplay = autoplay;
        return o;
    }
    // Runs frames until the session is no longer running; false when it still is after a minute.
    bool runUntilDecided(const SessionWatch& watch) {
        for (int i = 0; i < 3600 && watch.state() == SessionWatch::State::Running; ++i) {
            run();
        }
        return watch.state() != SessionWatch::State::Running;
    }
    // The end of a run as the level and its results screen say it on the bus.
    static void endRun(int song, bool stored) {
        RunResult run;
        run.songListData.id = song;
        run.isEnd = true;
        engine::MessageBus::shared().send(EMessageType::RunEnded, run);
        engine::MessageBus::shared().send(EMessageType::ResultsSettled, stored);
    }

    // The guide song of a first launch, ten frames after its level opened with the tip over it.
    void expectGuideSongAfterTenFrames(bool autoplay) {
        SongListEntity::getInstance().guideSongId = 1002;
        SessionWatch watch(*engine_, toolRun(autoplay));
        GameLayer* level = loadLevel();
        ASSERT_NE(level, nullptr);
        ASSERT_NE(GuideLayer::Instance(), nullptr);
        run(10);
        EXPECT_EQ(GuideLayer::Instance() == nullptr, autoplay);
        EXPECT_EQ(level->gameState,
                  autoplay ? GameLayer::GameState::Gaming : GameLayer::GameState::WaitStart);
    }
};

TEST(RunSummary, IsOneJsonLineInTheOrderToolsRead) {
    RunSummary run;
    run.song = 1002;
    run.score = 1234;
    run.stars = 3;
    run.diamonds = 12;
    run.isEnd = true;
    EXPECT_EQ(resultLine(run),
              R"({"song":1002,"score":1234,"stars":3,"diamonds":12,"isEnd":true,"misses":0})");
    run.isEnd = false;
    run.misses = 4;
    EXPECT_EQ(resultLine(run),
              R"({"song":1002,"score":1234,"stars":3,"diamonds":12,"isEnd":false,"misses":4})");
}

TEST_F(SessionWatchRun, TheAutoplayTapsToPlayAndTheStoredRunFinishesTheSession) {
    SessionWatch watch(*engine_, toolRun());
    GameLayer* level = loadLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(GameUILayer::Instance(), nullptr);
    run(1);
    // The ready panel shows for a frame before the tap.
    ASSERT_TRUE(GameUILayer::Instance()->readyPanel->activeSelf());
    EXPECT_EQ(level->gameState, GameLayer::GameState::WaitStart);
    for (int i = 0; i < 4 && level->gameState == GameLayer::GameState::WaitStart; ++i) {
        run();
    }
    ASSERT_EQ(level->gameState, GameLayer::GameState::Gaming);

    ASSERT_TRUE(runUntilDecided(watch));
    ASSERT_EQ(watch.state(), SessionWatch::State::Finished) << watch.failure();
    EXPECT_EQ(watch.loadFailure(), "");
    // The run as the level ended it, with the HUD's misses; the results screen has stored it.
    const RunResult& ended = GameLayer::lastRun();
    const RunSummary& summary = watch.summary();
    EXPECT_EQ(summary.song, 1002);
    EXPECT_TRUE(summary.isEnd);
    EXPECT_EQ(summary.score, ended.score);
    EXPECT_GT(summary.score, 0);
    EXPECT_EQ(summary.stars, ended.getStarCount);
    EXPECT_EQ(summary.diamonds, ended.getDiamondCount);
    EXPECT_EQ(summary.misses, GameUILayer::missCount());
    ASSERT_NE(GameOverLayer::Instance(), nullptr);
    EXPECT_TRUE(GameOverLayer::Instance()->settlement().committed);
    EXPECT_TRUE(GameData::getLocalSongData(1002));
}

TEST_F(SessionWatchRun, TheAutoplayReadsTheGuideTipThenTapsToPlay) {
    expectGuideSongAfterTenFrames(true);
}

TEST_F(SessionWatchRun, WithoutTheAutoplayNothingIsTapped) {
    expectGuideSongAfterTenFrames(false);
}

TEST_F(SessionWatchRun, ARunWhoseResultsFailFailsAToolsSessionAndIsKeptForAnyOther) {
    struct Case {
        const char* name;
        bool screenOpens;
        const char* reason;
    };
    const Case cases[] = {
        {"no results screen", false, "the results screen of song 1002 did not open"},
        {"results not stored", true, "the results of song 1002 could not be stored"},
    };
    NoResultsScreen noResults;
    for (const Case& c : cases) {
        for (bool tool : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (tool ? ", --exit-after-run" : ", a player's session"));
            SessionWatchOptions options = toolRun();
            options.exitAfterRun = tool;
            SessionWatch watch(*engine_, options);
            if (c.screenOpens) {
                endRun(1002, false);
            } else {
                usePorts(noResults);
                GameLayer* level = loadLevel();
                ASSERT_NE(level, nullptr);
                run(5);
                ASSERT_EQ(level->gameState, GameLayer::GameState::Gaming);
                for (int i = 0; i < 600 && GameLayer::Instance(); ++i) {
                    run();
                }
                ASSERT_EQ(GameLayer::Instance(), nullptr);
                usePorts(layers_);
                LayerManager::Reset();
            }
            run(1);
            EXPECT_EQ(watch.state(), tool ? SessionWatch::State::Failed : SessionWatch::State::Running);
            EXPECT_EQ(watch.failure(), tool ? c.reason : "");
            EXPECT_EQ(watch.loadFailure(), c.reason);
            EXPECT_EQ(watch.summary().song, 1002);
        }
    }
}

TEST_F(SessionWatchRun, AStoredRunFinishesOnlyARunToExitAfterAndLaterRunsAreWatchedToo) {
    SessionWatchOptions options = toolRun();
    options.exitAfterRun = false;
    options.scripted = true;
    SessionWatch watch(*engine_, options);
    endRun(1002, true);
    run(1);
    EXPECT_EQ(watch.state(), SessionWatch::State::Running);
    endRun(1003, false);
    run(1);
    EXPECT_EQ(watch.state(), SessionWatch::State::Failed);
    EXPECT_EQ(watch.failure(), "the results of song 1003 could not be stored");
    // A results screen with no run ended before it is some other screen's business.
    SessionWatch later(*engine_, toolRun());
    engine::MessageBus::shared().send(EMessageType::ResultsSettled, false);
    run(1);
    EXPECT_EQ(later.state(), SessionWatch::State::Running);
}

TEST_F(SessionWatchRun, AFailedLoadEndsOnlyASessionAToolWaitsOn) {
    struct Case {
        const char* name;
        bool exitAfterRun;
        bool scripted;
        SessionWatch::State state;
    };
    const Case cases[] = {
        {"--exit-after-run", true, false, SessionWatch::State::Failed},
        {"--script", false, true, SessionWatch::State::Failed},
        {"a player's session", false, false, SessionWatch::State::Running},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionWatchOptions options = toolRun();
        options.exitAfterRun = c.exitAfterRun;
        options.scripted = c.scripted;
        SessionWatch watch(*engine_, options);
        auto& bus = engine::MessageBus::shared();
        bus.send(EMessageType::LevelLoadFailed, std::string("song 1002 did not load: the chart is broken"));
        bus.send(EMessageType::LevelLoadFailed, std::string("song 1003 did not load: no music"));
        EXPECT_EQ(watch.state(), c.state);
        EXPECT_EQ(watch.failure(), c.state == SessionWatch::State::Failed
                                       ? "song 1002 did not load: the chart is broken"
                                       : "");
        // The first one is what the exit status gives.
        EXPECT_EQ(watch.loadFailure(), "song 1002 did not load: the chart is broken");
    }
}

TEST_F(SessionWatchRun, StartUpTellsWhetherThePlaySongIsInTheCatalogue) {
    auto& bus = engine::MessageBus::shared();
    SessionWatchOptions none = toolRun();
    none.playSongId = 0;
    EXPECT_TRUE(SessionWatch(*engine_, none).playSongLookedUp());

    SessionWatch found(*engine_, toolRun());
    EXPECT_FALSE(found.playSongLookedUp());
    bus.send(EMessageType::StartupFinished, std::string());
    EXPECT_TRUE(found.playSongLookedUp());
    EXPECT_EQ(found.state(), SessionWatch::State::Running);

    // Unknown to the catalogue: the session fails, whoever waits on it.
    SessionWatchOptions player = toolRun(false);
    player.exitAfterRun = false;
    SessionWatch missing(*engine_, player);
    bus.send(EMessageType::StartupFinished, std::string("no song 4242 in the song catalogue"));
    EXPECT_TRUE(missing.playSongLookedUp());
    EXPECT_EQ(missing.state(), SessionWatch::State::Failed);
    EXPECT_EQ(missing.failure(), "no song 4242 in the song catalogue");
}

}  // namespace
}  // namespace arcroll::testing
