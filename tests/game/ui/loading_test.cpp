#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ScreensHarness.h"
#include "engine/platform/Log.h"
#include "engine/scene/MessageBus.h"
#include "engine/scene/Resources.h"
#include "game/data/EMessageType.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/ui/GameLoadLayer.h"
#include "game/ui/MainLayer.h"

namespace arcroll::testing {
namespace {

// The packaged template `path` reads as missing while it lives.
struct TemplateGone {
    static void loadTemplatesRefusing(std::string refused) {
        engine::Resources::clearCache();
        engine::Resources::addLoader<engine::Template>(
            [refused](const std::filesystem::path& root,
                      std::string_view path) -> std::shared_ptr<engine::Template> {
                auto file = engine::Resources::resolve(root, path, {".json"});
                return file && path != refused ? engine::Template::loadFile(*file) : nullptr;
            });
    }
    explicit TemplateGone(std::string path) { loadTemplatesRefusing(std::move(path)); }
    ~TemplateGone() { loadTemplatesRefusing(""); }
};

// The loading screen with its chart, its music and its real-time clock under the test's control.
class Loading : public ::testing::Test {
public:
    ScreensHarness s;
    std::function<void()> musicStarted;
    LoadReport chartReport;
    LoadReport musicReport;
    bool chartAtOnce = true;
    double realTime = 1000.0;
    std::vector<std::string> failures;  // the reasons the loading screen gave up with
    engine::ListenerToken failureListener = 0;

    void SetUp() override {
        LevelLoadSources& src = LevelLoadSources::current();
        src.loadChart = [this](const std::string&, std::function<void(std::vector<NodeData>&)> onload,
                               LoadReport report) {
            chartReport = std::move(report);
            std::vector<NodeData> chart{note(30.0f, BlockType::Normal, 180, 60)};
            if (chartAtOnce) {
                onload(chart);
            }
        };
        src.loadMusic = [this](int, std::function<void()> started, LoadReport report) {
            musicStarted = std::move(started);
            musicReport = std::move(report);
        };
        src.realTime = [this] { return realTime; };
        installEnterGameHost();
        failureListener = engine::MessageBus::shared().addListenerOf<std::string>(
            EMessageType::LevelLoadFailed, [this](const std::string& why) { failures.push_back(why); });
    }
    void TearDown() override {
        engine::MessageBus::shared().removeListener(failureListener);
        LevelLoadSources::useDefaults();
        GlobalFunc::SetEnterGameHost(nullptr);
    }
    GameLoadLayer* open(int song = 2001) {
        GlobalFunc::enterGame(song, "homepage");
        return GameLoadLayer::Instance();
    }
    // The chart from the game's own loader (over the test charts); music and clock stay the test's.
    void useTheGamesChartLoader() {
        LevelLoadSources kept = LevelLoadSources::current();
        LevelLoadSources::useDefaults();
        LevelLoadSources::current().loadMusic = kept.loadMusic;
        LevelLoadSources::current().realTime = kept.realTime;
    }
    // The player's way in: the main screen, then a song cell.
    GameLoadLayer* openFromMainScreen(int song = 2001) {
        LayerManager::ShowLayer(Consts::Layer::MainLayer);
        s.h.run(1);
        return open(song);
    }
    // Whether a toast showing `text` is up.
    static bool toastShows(const std::string& text) {
        engine::GameObject* high = engine::GameObject::find("Canvas_High");
        for (std::size_t i = 0; high && i < high->childCount(); ++i) {
            engine::GameObject* t = high->child(i)->findChild("Text");
            auto* label = t ? t->getComponent<engine::ui::Text>() : nullptr;
            if (label && label->text == text) {
                return true;
            }
        }
        return false;
    }
    // The player is back on the main screen with the toast, and the reason was given once.
    void expectGaveUp(const std::string& reason, const LogCapture& log) {
        EXPECT_EQ(GameLoadLayer::Instance(), nullptr);
        EXPECT_EQ(ScreensHarness::openLayers(Consts::Layer::GameLoadLayer), 0);
        EXPECT_EQ(ScreensHarness::openLayers(Consts::Layer::MainLayer), 1);
        EXPECT_NE(MainLayer::Instance(), nullptr);
        EXPECT_TRUE(toastShows("Songs not ready"));
        ASSERT_EQ(failures.size(), 1u);
        const std::string failure = std::exchange(failures, {}).front();
        EXPECT_NE(failure.find(reason), std::string::npos) << failure;
        EXPECT_TRUE(log.contains(failure)) << failure;
        // Whatever arrives late finds no loading screen, and no level starts.
        if (musicStarted) {
            musicStarted();
        }
        s.runSeconds(2.0);
        EXPECT_EQ(GameLayer::Instance(), nullptr);
    }
};

TEST_F(Loading, TheFirstEverLevelWaitsFiveSecondsAtSeventyPercent) {
    s.h.progress.firstEnter = 1;
    GameLoadLayer* load = open();
    ASSERT_NE(load, nullptr);
    ASSERT_TRUE(musicStarted);
    musicStarted();
    s.runSeconds(1.0);
    EXPECT_FLOAT_EQ(load->curProgress, 70.0f);
    EXPECT_EQ(textOf(load->text_progress), "70%");
    EXPECT_NEAR(load->progress_front->sizeDelta.x, 400.4f, 1e-3);
    EXPECT_FLOAT_EQ(load->progress_front->sizeDelta.y, 21.0f);
    EXPECT_NEAR(load->img_progress->fillAmount, 0.7f, 1e-6);
    EXPECT_EQ(s.h.music.calls.back(), "pause");  // the song waits, paused, for the first tap
    s.runSeconds(4.0);
    EXPECT_EQ(GameLayer::Instance(), nullptr);
    s.runSeconds(0.5);
    EXPECT_EQ(textOf(load->text_progress), "100%");
    // One second at 100 % (reached at about 5.07 s), then the level replaces the loading screen.
    s.runSeconds(0.4);
    EXPECT_EQ(GameLayer::Instance(), nullptr);
    s.runSeconds(0.3);
    ASSERT_NE(GameLayer::Instance(), nullptr);
    EXPECT_EQ(GameLayer::Instance()->songBlockList.size(), 1u);
    EXPECT_EQ(GameLoadLayer::Instance(), nullptr);
    EXPECT_NE(GameUILayer::Instance(), nullptr);
}

TEST_F(Loading, ALaterLevelStartsASecondAfterItsPartsArrive) {
    s.h.progress.firstEnter = 0;
    GameLoadLayer* load = open();
    musicStarted();
    // The pools fill one template a frame: eight frames.
    const int frames = s.runUntil([&] { return load->curProgress >= 100.0f; }, 120);
    EXPECT_LE(frames, 10);
    s.runSeconds(1.05);
    EXPECT_NE(GameLayer::Instance(), nullptr);
}

TEST_F(Loading, WithoutMusicTheScreenStaysAtSeventyAtMost) {
    s.h.progress.firstEnter = 0;
    GameLoadLayer* load = open();
    // Frame time is not real time: a minute of frames while the real clock stands still.
    s.runSeconds(60.0);
    EXPECT_FLOAT_EQ(load->curProgress, 70.0f);
    EXPECT_EQ(GameLayer::Instance(), nullptr);
    EXPECT_EQ(GameLoadLayer::Instance(), load);
}

TEST_F(Loading, EnteringWhileLoadingOnlyRecordsTheSong) {
    GameLoadLayer* load = open(2001);
    ASSERT_NE(load, nullptr);
    GlobalFunc::enterGame(1001, "settlement_next");
    EXPECT_EQ(GameData::LastSongPlayId(), 1001);
    s.h.run(1);
    EXPECT_EQ(ScreensHarness::openLayers(Consts::Layer::GameLoadLayer), 1);
    EXPECT_EQ(GameLoadLayer::Instance()->songId, 2001);
}

TEST_F(Loading, AMissingOrBrokenChartGoesBackToTheMainScreenAndSaysWhy) {
    // The game's own chart loader over the test charts: one missing, one that is not JSON.
    for (const auto& [chart, reason] :
         {std::pair{"no_such_chart", "chart Notes/no_such_chart.json did not load"},
          {"not_a_chart", "chart Notes/not_a_chart.json is not a chart: not JSON (syntax error at byte"}}) {
        SCOPED_TRACE(chart);
        LogCapture log;
        useTheGamesChartLoader();
        s.h.progress.songs[2001].configNote = chart;
        openFromMainScreen();  // the chart loader answers at once, while the screen opens
        s.h.run(1);
        expectGaveUp(reason, log);
        EXPECT_TRUE(log.contains(reason));
    }
}

TEST_F(Loading, AnyLoadThatFailsEndsTheScreen) {
    struct Case {
        const char* name;
        std::function<void(Loading&)> fail;
        const char* reason;
    };
    const Case cases[] = {
        {"music", [](Loading& t) { t.musicReport.failed("the music of song 2001 did not load"); },
         "the music of song 2001 did not load"},
        {"chart late", [](Loading& t) { t.chartReport.failed("chart Notes/2001.json did not load"); },
         "chart Notes/2001.json did not load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        chartAtOnce = false;
        GameLoadLayer* load = openFromMainScreen();
        ASSERT_NE(load, nullptr);
        s.runSeconds(0.5);
        ASSERT_EQ(GameLoadLayer::Instance(), load);
        c.fail(*this);
        s.h.run(1);
        expectGaveUp(c.reason, log);
    }
}

TEST_F(Loading, ATemplateThatDoesNotLoadEndsTheScreen) {
    for (const auto& [path, reason] :
         {std::pair{"Prefabs/Layers/GameOverLayer",
                    "the results screen template Prefabs/Layers/GameOverLayer"},
          {"Prefabs/Layers/GameLayer", "the level template Prefabs/Layers/GameLayer"},
          {"Prefabs/Games/LuoXuanArch", "the element template Prefabs/Games/LuoXuanArch"}}) {
        SCOPED_TRACE(path);
        LogCapture log;
        TemplateGone gone(path);
        openFromMainScreen();
        ASSERT_TRUE(musicStarted);
        musicStarted();
        s.runSeconds(0.5);
        expectGaveUp(reason, log);
    }
}

TEST_F(Loading, ARunWhoseResultsScreenCannotOpenSendsThePlayerHome) {
    ASSERT_TRUE(s.load({note(30.0f, BlockType::Normal, 180, 60)}));
    s.tapToPlay();
    LogCapture log;
    TemplateGone gone("Prefabs/Layers/GameOverLayer");  // gone since the level was loaded
    GameLayer::Instance()->gameOver(true);
    s.h.run(1);
    EXPECT_EQ(GameLayer::Instance(), nullptr);
    EXPECT_EQ(ScreensHarness::openLayers(Consts::Layer::GameOverLayer), 0);
    EXPECT_EQ(ScreensHarness::openLayers(Consts::Layer::MainLayer), 1);
    EXPECT_TRUE(log.contains("GameOverLayer did not open"));
}

TEST_F(Loading, NothingMovingForTwentyRealSecondsEndsTheScreen) {
    LogCapture log;
    chartAtOnce = false;
    s.h.progress.firstEnter = 0;
    GameLoadLayer* load = openFromMainScreen();
    ASSERT_NE(load, nullptr);
    s.runSeconds(1.0);  // the pools fill
    ASSERT_FLOAT_EQ(load->curProgress, 30.0f);
    // A slow download that keeps moving holds the screen for as long as it takes.
    for (int i = 1; i <= 6; ++i) {
        realTime += 15.0;
        musicReport.progress(i / 10.0f);
        s.h.run(1);
    }
    ASSERT_EQ(GameLoadLayer::Instance(), load);
    // A repeated fraction is no progress: 19 s pass, then one more.
    realTime += 10.0;
    musicReport.progress(0.6f);
    realTime += 9.0;
    s.h.run(1);
    ASSERT_EQ(GameLoadLayer::Instance(), load);
    realTime += 1.0;
    s.h.run(1);
    expectGaveUp("no load moved for 20 s of real time, still waiting for the chart, the music", log);
}

TEST_F(Loading, ALevelAlreadyRunningSendsTheLoadBackToTheMainScreen) {
    ASSERT_TRUE(s.load({note(30.0f, BlockType::Normal, 180, 60)}));
    GameLayer* running = GameLayer::Instance();
    // enterGame refuses while a level runs, so open the loading screen directly.
    auto* base = LayerManager::ShowLayer(Consts::Layer::GameLoadLayer);
    auto* load = base ? base->gameObject()->getComponent<GameLoadLayer>() : nullptr;
    ASSERT_NE(load, nullptr);
    load->enterGame();
    s.h.run(1);
    EXPECT_EQ(GameLoadLayer::Instance(), nullptr);
    EXPECT_EQ(GameLayer::Instance(), running);
}

}  // namespace
}  // namespace arcroll::testing
