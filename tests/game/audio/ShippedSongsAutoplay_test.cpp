// Every chart the game ships, played start to end through the real level by the
// autoplay, at the song's own speed and lives and with a finger no faster than a
// good player's: a good player can clear it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "../gameplay/LevelHarness.h"
#include "game/chart/ChartRules.h"
#include "game/gameplay/AutoplayInput.h"

namespace arcroll::testing {
namespace {

struct Row {
    int id;
    int speed;
    int hp;
};

Row catalogueRow(int id) {
    std::ifstream in(std::filesystem::path(ARCROLL_SOURCE_DIR) / "content" / "songs" / "catalogue.json");
    const nlohmann::json catalogue = nlohmann::json::parse(in);
    for (const auto& s : catalogue["songs"])
        if (s["id"].get<int>() == id)
            return {id, s["speed"].get<int>(), s["hp"].get<int>()};
    ADD_FAILURE() << "song " << id << " is not in the catalogue";
    return {id, 24, 3};
}

class ShippedSongAutoplay : public ::testing::TestWithParam<int> {};

TEST_P(ShippedSongAutoplay, ClearsTheWholeSongWithoutAMiss) {
    const Row row = catalogueRow(GetParam());
    std::ifstream in(std::filesystem::path(ARCROLL_GENERATED_DIR) / "songs" / "Notes" /
                     std::to_string(row.id));
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    auto chart = NoteChart::ParseNoteList(text.str());
    ASSERT_TRUE(chart);
    SongEntity::prepareChart(*chart);
    int diamonds = 0;
    for (const NodeData& n : *chart)
        diamonds += n.type == BlockType::Diamond;
    const float last = chart->back().time;

    LevelHarness h(row.speed, row.hp);
    AutoplayInput autoplay;
    // A finger no faster than a good player's (one degree of turn per pixel of drag).
    autoplay.maxDegreesPerSecond = static_cast<float>(songgen::kMaxTurnDegreesPerSecond);
    engine::input::Input::setSource(&autoplay);
    ASSERT_TRUE(h.load(*chart));
    ASSERT_TRUE(h.start());
    h.runUntil([] { return GameLayer::Instance() == nullptr; }, static_cast<int>((last + 5.0f) / kStep));
    const RunResult& r = GameLayer::lastRun();
    EXPECT_TRUE(r.isEnd);
    EXPECT_TRUE(h.hud.missClocks.empty()) << "first miss at " << h.hud.missClocks.front();
    EXPECT_EQ(std::count(h.hud.events.begin(), h.hud.events.end(), "HpDie"), 0) << "touched a decoy";
    EXPECT_EQ(h.layers.count("GameReliveLayer"), 0);
    EXPECT_EQ(r.getStarCount, 3);
    EXPECT_EQ(r.getDiamondCount, diamonds);
    EXPECT_TRUE(r.mIsGetKey);
}

INSTANTIATE_TEST_SUITE_P(EverySong, ShippedSongAutoplay,
                         ::testing::Values(1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010),
                         [](const ::testing::TestParamInfo<int>& instance) {
                             return std::to_string(instance.param);
                         });

}  // namespace
}  // namespace arcroll::testing
