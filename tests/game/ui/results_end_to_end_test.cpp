// A run played by the autoplay ends on the results screen; a scripted player
// closes the reward popup and presses Next, as a player would.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "LevelOnMenuScene.h"
#include "engine/input/InputStage.h"
#include "engine/physics/Colliders.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/UiScenario.h"
#include "game/gameplay/AutoplayInput.h"
#include "game/gameplay/GameLayer.h"
#include "game/gameplay/GameplayComponents.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/NoteChart.h"
#include "game/gameplay/PoolManager.h"
#include "game/gameplay/SongEntity.h"
#include "game/ui/GameLoadLayer.h"
#include "game/ui/RewardLayer.h"
#include "tests/support/Live.h"

namespace arcroll::testing {
namespace {

std::string readText(const std::string& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shipped song list, as the catalogue reads it.
std::vector<SongListData> shippedSongs() {
    const auto rows = nlohmann::json::parse(
        readText(std::string(ARCROLL_SOURCE_DIR) + "/content/Resources/datas/songList.json"));
    std::vector<SongListData> songs;
    for (const auto& r : rows) {
        SongListData s;
        s.id = r.at("id");
        s.name = r.at("name");
        s.singer = r.at("singer");
        s.difficluty = r.at("difficluty");
        s.unlockType = r.at("unlockType");
        s.tag = r.at("tag");
        s.configNote = r.at("configNote");
        s.speed = r.at("speed");
        s.hp = r.at("hp");
        s.mp3_start = r.at("mp3_start");
        s.mp3_end = r.at("mp3_end");
        songs.push_back(s);
    }
    return songs;
}

class ResultsEndToEnd : public LevelOnMenuScene {
protected:
    void SetUp() override {
        LevelOnMenuScene::SetUp();
        SongListEntity::getInstance().initWith(shippedSongs());
        installEnterGameHost();
        // The next song is still on its way when the loading screen opens.
        LevelLoadSources::current().loadChart = [](const std::string&, auto, auto) {};
        LevelLoadSources::current().loadMusic = [](int, auto, auto) {};
        LevelLoadSources::current().realTime = [] { return 0.0; };  // no give-up while it waits
    }
    void TearDown() override {
        LevelLoadSources::useDefaults();
        LevelOnMenuScene::TearDown();
    }

    // The whole road: the run, the results screen, the popup, the flight, Next.
    void playSong1002ThenNext();
};

void ResultsEndToEnd::playSong1002ThenNext() {
    const std::string chartFile = std::string(ARCROLL_ASSETS_DIR) + "/../generated/songs/Notes/1002";
    const std::string text = readText(chartFile);
    if (text.empty()) {
        GTEST_SKIP() << "the song tools have not generated " << chartFile;
    }
    auto chart = NoteChart::ParseNoteList(text);
    ASSERT_TRUE(chart);
    SongEntity::prepareChart(*chart);

    std::string error;
    auto steps = engine::ui::loadUiScenario(
        std::string(ARCROLL_SOURCE_DIR) + "/tests/game/ui/scenarios/results_next.txt", error);
    ASSERT_TRUE(steps) << error;
    AutoplayInput autoplay;
    engine::ui::UiScenarioInput player(std::move(*steps), &autoplay);
    engine::input::Input::setSource(&player);

    auto tpl = engine::Resources::load<engine::Template>("Prefabs/Layers/GameLayer");
    ASSERT_TRUE(tpl);
    GameLayer* level = engine::instantiate(*tpl)->getComponent<GameLayer>();
    level->init(1002, "homepage", *chart);
    run(1);
    ASSERT_TRUE(level->startGame());

    // The run, then the results screen's show up to the popup.
    int frames = 0;
    while (!RewardLayer::Instance() && frames < 200 * 60) {
        run();
        ++frames;
    }
    const RunResult& run_ = GameLayer::lastRun();
    ASSERT_TRUE(run_.isEnd);
    ASSERT_EQ(run_.getStarCount, 3);
    GameOverLayer* screen = GameOverLayer::Instance();
    ASSERT_NE(screen, nullptr);
    for (const auto& star : screen->starLst) {
        EXPECT_TRUE(live(star).activeSelf());
    }
    const int diamonds = run_.getDiamondCount + 100;  // the first three-star run's bonus
    EXPECT_EQ(screen->runDiamonds(), diamonds);

    // The scripted player closes the popup, watches the flight and presses Next.
    const std::string counter = "Canvas/SafeArea/GameOverLayer(Clone)/top/diamond/text";
    while (!player.finished() && !player.failed() && frames < 260 * 60) {
        if (GameOverLayer::Instance() && active("Canvas/SafeArea/GameOverLayer(Clone)/bottonRoot")) {
            // The icons have landed by the time the buttons show.
            EXPECT_EQ(find("Canvas/SafeArea/GameOverLayer(Clone)/info/diamond/img1"), nullptr);
            EXPECT_EQ(live(live(find(counter)).getComponent<engine::ui::Text>()).text,
                      std::to_string(diamonds));
        }
        run();
        ++frames;
    }
    ASSERT_FALSE(player.failed()) << player.failure();
    ASSERT_TRUE(player.finished());
    run(2);

    EXPECT_EQ(GameOverLayer::Instance(), nullptr);
    EXPECT_EQ(GameData::LastSongPlayId(), 1003);
    if (engine::Resources::load<engine::Template>("Prefabs/Layers/GameLoadLayer")) {
        ASSERT_NE(GameLoadLayer::Instance(), nullptr);
        EXPECT_EQ(GameLoadLayer::Instance()->songId, 1003);
    }
    // What the player keeps.
    EXPECT_EQ(GameData::getLocalSongData(1002)->starNum, 3);
    EXPECT_EQ(GameData::getMyExp(), 30);
    EXPECT_EQ(GameData::getMyDiamond(), diamonds);
}

TEST_F(ResultsEndToEnd, Headless) {
    playSong1002ThenNext();
}

// The same road drawn every frame into an offscreen window half the reference size, so the
// scripted finger finds the buttons in window pixels.
TEST_F(ResultsEndToEnd, InTheOffscreenWindow) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    static engine::Window* window = [] {
        engine::Window::Options o;
        o.width = 360;
        o.height = 780;
        o.hidden = true;
        o.vsync = false;
        o.resizable = false;
        std::string ignored;
        return engine::Window::open(o, ignored).release();  // kept to the end, as the GL tests keep theirs
    }();
    if (!window) {
        GTEST_SKIP() << "no OpenGL context";
    }
    std::string error;
    auto renderer = engine::render::RenderSystem::createForWindow(*window, error);
    ASSERT_TRUE(renderer) << error;
    engine::ui::UiDrawList list;
    renderer->setUiSource([&list] {
        engine::ui::UiSystem::buildDrawList(list);
        return &list;
    });
    renderer->attach(*engine_);
    engine::ui::UiSystem::setScreen({360.0f, 780.0f});
    engine::GameObject::create("Camera")->addComponent<engine::render::Camera>();
    playSong1002ThenNext();
    renderer->detach();
}

}  // namespace
}  // namespace arcroll::testing
