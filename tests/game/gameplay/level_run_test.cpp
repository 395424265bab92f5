#include <gtest/gtest.h>

#include "LevelHarness.h"
#include "game/gameplay/AutoplayInput.h"

namespace arcroll::testing {
namespace {

// The all-types chart, every hit at the centre: nine scoring hits (six arches,
// the full ring, the spiral, the last arch) with a growing combo: 10 + 8 x 12.
constexpr int kAllTypesAutoplayScore = 106;

struct RunRecord {
    RunResult result;
    std::vector<std::string> hud;
    std::vector<std::string> layers;
};

RunRecord autoplayRun() {
    LevelHarness h;
    AutoplayInput autoplay;
    engine::input::Input::setSource(&autoplay);
    EXPECT_TRUE(h.loadFile("all_types"));
    EXPECT_TRUE(h.start());
    h.runUntil([&] { return GameLayer::Instance() == nullptr; }, 30 * 120);
    return {GameLayer::lastRun(), h.hud.events, h.layers.calls};
}

TEST(LevelEndToEnd, AutoplayClearsEveryNoteType) {
    const RunRecord r = autoplayRun();
    EXPECT_TRUE(r.result.isEnd);
    EXPECT_EQ(r.result.score, kAllTypesAutoplayScore);
    EXPECT_EQ(r.result.getStarCount, 3);
    EXPECT_EQ(r.result.getDiamondCount, 2);
    EXPECT_TRUE(r.result.mIsGetKey);
    EXPECT_FLOAT_EQ(r.result.endTime, 22.0f);
    EXPECT_EQ(std::count(r.hud.begin(), r.hud.end(), "miss"), 0);
    EXPECT_EQ(std::count(r.hud.begin(), r.hud.end(), "HpDie"), 0);
    EXPECT_EQ(std::count(r.hud.begin(), r.hud.end(), "score 10 L3"), 1);
    EXPECT_EQ(std::count(r.hud.begin(), r.hud.end(), "score 12 L3"), 8);
    EXPECT_EQ(std::count(r.layers.begin(), r.layers.end(), "GameOverLayer"), 1);
    EXPECT_EQ(std::count(r.layers.begin(), r.layers.end(), "GameReliveLayer"), 0);
}

TEST(LevelEndToEnd, SameChartSameRun) {
    const RunRecord a = autoplayRun();
    const RunRecord b = autoplayRun();
    EXPECT_EQ(a.result.score, b.result.score);
    EXPECT_EQ(a.hud, b.hud);
    EXPECT_EQ(a.layers, b.layers);
}

TEST(LevelEndToEnd, WithoutInputTheLivesGoOnScheduleAndTheBallDies) {
    LevelHarness h;  // 3 lives
    ASSERT_TRUE(h.loadFile("all_types"));
    ASSERT_TRUE(h.start());
    h.run(4 * 120);
    // The first three true arches are away from the resting ball; each is missed
    // on the first frame past 0.2 s after its time.
    ASSERT_EQ(h.hud.missClocks.size(), 3u);
    const float times[] = {1.0f, 1.5f, 2.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(h.hud.missClocks[i], times[i] + 0.2f) << i;
        EXPECT_LE(h.hud.missClocks[i], times[i] + 0.2f + kStep + 1e-4) << i;
    }
    ASSERT_NE(PlayerScript::Instance(), nullptr);
    EXPECT_TRUE(PlayerScript::Instance()->isDie);
    EXPECT_EQ(h.level->gameState, GameLayer::GameState::Pause);
    EXPECT_EQ(h.layers.count("GameReliveLayer"), 1);
    EXPECT_FALSE(h.music.playing);
    // The run stands still while the revive offer is open.
    const float stopped = h.clockNow();
    h.run(120);
    EXPECT_EQ(h.clockNow(), stopped);
    EXPECT_EQ(h.hud.missClocks.size(), 3u);
    EXPECT_EQ(h.level->score, 0);
}

// A song the game ships, with every note type, played start to end by the autoplay.
TEST(LevelEndToEnd, AutoplayClearsAShippedSong) {
    const std::string file = std::string(ARCROLL_ASSETS_DIR) + "/../generated/songs/Notes/1006";
    std::ifstream in(file);
    if (!in)
        GTEST_SKIP() << "the song tools have not generated " << file;
    std::stringstream text;
    text << in.rdbuf();
    auto chart = NoteChart::ParseNoteList(text.str());
    ASSERT_TRUE(chart);
    SongEntity::prepareChart(*chart);
    std::map<BlockType, int> count;
    for (const NodeData& n : *chart)
        ++count[n.type];
    ASSERT_EQ(count.size(), 8u);  // every type is in it

    LevelHarness h;
    AutoplayInput autoplay;
    engine::input::Input::setSource(&autoplay);
    ASSERT_TRUE(h.load(*chart));
    ASSERT_TRUE(h.start());
    h.runUntil([&] { return GameLayer::Instance() == nullptr; }, 130 * 120);
    const RunResult& r = GameLayer::lastRun();
    EXPECT_TRUE(r.isEnd);
    EXPECT_TRUE(h.hud.missClocks.empty());
    EXPECT_EQ(h.layers.count("GameReliveLayer"), 0);
    EXPECT_EQ(r.getStarCount, 3);
    EXPECT_EQ(r.getDiamondCount, count[BlockType::Diamond]);
    EXPECT_TRUE(r.mIsGetKey);
}

}  // namespace
}  // namespace arcroll::testing
