/*
 * Runs charts through the level in LevelHarness and checks which elements appear, when, and with
 * what position, colour and extras. A note is due once the clock is within three seconds of it,
 * and each spawning step takes at most one note from the chart. Loading already performs the first
 * step, so a chart that starts early has elements before any frame runs. Some tests then start the
 * level and run frames, while others leave it unstarted and call checkAddBlock themselves, setting
 * the clock by hand where it matters.
 */
#include <gtest/gtest.h>

#include "LevelHarness.h"

namespace arcroll::testing {
namespace {

// Adds the 0 or 1 of each comparison. It looks only at the type, so it does not tell a decoy from
// its true arch.
std::size_t countOf(const LevelHarness& h, BlockType t) {
    std::size_t n = 0;
    for (auto* b : h.elements())
        n += b->songData.type == t;
    return n;
}

TEST(Spawner, ElementsComeThreeSecondsAheadOnePerFrame) {
    LevelHarness h;
    ASSERT_TRUE(h.load({note(10.0f, BlockType::Normal, 0, 60), note(12.0f, BlockType::Normal, 0, 60),
                        note(12.0f, BlockType::Normal, 90, 60), note(30.0f, BlockType::Normal, 0, 60)}));
    ASSERT_TRUE(h.start());
    EXPECT_TRUE(h.elements().empty());
    float before = 0.0f;
    // before ends up as the clock of the last frame without elements, so together with the clock
    // at the stop it brackets 7.0, three seconds before the first note.
    h.runUntil([&] {
        if (h.elements().empty())
            before = h.clockNow();
        return !h.elements().empty();
    });
    EXPECT_LT(before, 7.0f);
    EXPECT_GE(h.clockNow(), 7.0f);
    // Every element sits at its final depth: time x speed.
    EXPECT_FLOAT_EQ(h.elements()[0]->transform()->localPosition().z, 240.0f);

    // Both 12.0 notes fall due at 9.0, but one frame brings only one of them, which makes two
    // elements with the 10.0 note. The 30.0 note stays out throughout.
    h.runUntil([&] { return countOf(h, BlockType::Normal) >= 2; });
    EXPECT_GE(h.clockNow(), 9.0f);
    EXPECT_EQ(h.elements().size(), 2u);
    h.run();
    EXPECT_EQ(h.elements().size(), 3u);  // the second 12.0 note on the very next frame
}

TEST(Spawner, RunEndsTwoSecondsAfterTheLastNote) {
    LevelHarness h;
    ASSERT_TRUE(h.load({note(5.0f, BlockType::Star, 180), note(6.0f, BlockType::Star, 180)}));
    EXPECT_FLOAT_EQ(h.level->endTime, 8.0f);
    // Stars are numbered from 1 in chart order and mapped to their times.
    EXPECT_EQ(h.level->processStarTimeDic, (std::map<int, float>{{1, 5.0f}, {2, 6.0f}}));
    ASSERT_TRUE(h.start());
    // The layer is gone once the run is over, so the outcome has to be read from the static
    // lastRun().
    h.runUntil([&] { return GameLayer::Instance() == nullptr; });
    EXPECT_TRUE(GameLayer::lastRun().isEnd);
    EXPECT_GE(GameLayer::lastRun().musicPlayTime, 8.0f);
    // The clock moves in whole frames and may pass 8.0 by up to one step.
    EXPECT_LT(GameLayer::lastRun().musicPlayTime, 8.0f + kStep + 1e-4);
    // The game over layer opens before the play layer closes.
    EXPECT_EQ(h.layers.calls,
              (std::vector<std::string>{"GameUILayer", "GameOverLayer", "close GameUILayer"}));
    EXPECT_EQ(h.music.calls.back(), "stop");
    EXPECT_EQ(h.progress.playCount, 1);
}

TEST(Spawner, StartNeedsNotesLeft) {
    LevelHarness h;
    // An empty chart loads without error; it is the start that is refused, which leaves the state
    // waiting and the music untouched.
    ASSERT_TRUE(h.load({}));
    EXPECT_FALSE(h.start());
    EXPECT_EQ(h.level->gameState, GameLayer::GameState::WaitStart);
    EXPECT_TRUE(h.music.calls.empty());
}

TEST(Spawner, ClockSnapsToTheMusicOnlyFromATenthOfASecond) {
    LevelHarness h;
    ASSERT_TRUE(h.load({note(50.0f, BlockType::Normal, 0, 60)}));
    ASSERT_TRUE(h.start());
    h.run(60);
    // Frozen music keeps the position set below, so the gap to the clock in each case is exactly
    // the one chosen.
    h.music.frozen = true;
    struct Case {
        double behind;
        bool snaps;
    };
    for (const Case c : {Case{0.05, false}, Case{0.15, true}, Case{-0.15, true}}) {
        // next is where the clock lands after one uncorrected frame. The music is placed relative
        // to that value, not to the present clock, and a negative behind puts it ahead. A gap of
        // 0.05 leaves the clock at next, while 0.15 either way moves it onto the music.
        const float next = h.clockNow() + static_cast<float>(kStep);
        h.music.position = next - c.behind;
        h.run();
        EXPECT_NEAR(h.clockNow(), c.snaps ? h.music.position : next, 1e-4) << c.behind;
    }
    // A stopped voice no longer steers the clock.
    h.music.playing = false;
    const float before = h.clockNow();
    h.run();
    EXPECT_NEAR(h.clockNow(), before + kStep, 1e-5);
}

TEST(Spawner, KeyRidesTheFirstEligibleElementAfterThreeQuarters) {
    LevelHarness h;
    // The last note at 98 puts the end at 100, so the key may appear from 75 on. The 3.5 arch
    // comes too early for it, and the final arch, due at 95, is never reached by the clocks below.
    ASSERT_TRUE(h.load({note(3.5f, BlockType::Normal, 0, 60), note(83.0f, BlockType::Star, 0),
                        note(84.0f, BlockType::Tunnel, 0, 0, "", "85"), note(84.5f, BlockType::ChangeColor),
                        note(85.0f, BlockType::Diamond, 0), note(90.0f, BlockType::Normal, 0, 60),
                        note(98.0f, BlockType::Normal, 0, 60)}));
    ASSERT_FLOAT_EQ(h.level->endTime, 100.0f);
    // Drive the spawner by hand at the clock each note is due.
    for (float clock : {0.5f, 80.0f, 81.0f, 81.5f, 82.0f, 87.0f}) {
        h.level->musicPlayTime = clock;
        h.level->checkAddBlock();
    }
    std::map<BlockType, bool> keyed;
    // Two Normal arches share one slot, hence the or: a key on either would show. The second, from
    // the 90.0 note, is late enough for the key but finds it already given to the Diamond.
    for (auto* b : h.elements())
        keyed[b->songData.type] = keyed[b->songData.type] || b->isKey;
    EXPECT_FALSE(keyed[BlockType::Normal]);
    EXPECT_FALSE(keyed[BlockType::Star]);
    EXPECT_FALSE(keyed[BlockType::Tunnel]);
    EXPECT_FALSE(keyed[BlockType::ChangeColor]);
    EXPECT_TRUE(keyed[BlockType::Diamond]);
    EXPECT_FALSE(h.level->isShowKey);
    int keys = 0;
    for (auto* b : h.elements()) {
        if (b->isKey) {
            ++keys;
            ASSERT_TRUE(b->_keyObj);
            EXPECT_EQ(b->_keyObj->parent(), b->gameObject());
        }
    }
    EXPECT_EQ(keys, 1);
}

TEST(Spawner, DecoysSpreadAroundTheRingInOtherColours) {
    LevelHarness h;
    // The note is due at clock 0, so loading alone spawns it: the true arch first, then the two
    // 60-degree decoys asked for by "2_60".
    ASSERT_TRUE(h.load({note(1.0f, BlockType::Normal, 0, 60, "0", "", "2_60")}));
    const auto els = h.elements();
    ASSERT_EQ(els.size(), 3u);
    const int cur = h.level->curColorIndex;
    const auto& palette = h.level->listColors;
    ASSERT_GE(palette.size(), 4u);
    const int n = static_cast<int>(palette.size());
    EXPECT_TRUE(els[0]->isTrueBlock);
    EXPECT_EQ(els[0]->color, palette[cur]);
    const float pos[] = {-120.0f, -240.0f};
    // The decoys take the next and the previous palette entry, wrapping at the ends: with 4
    // colours and cur 0 these are 1 and 3. Adding n before the modulo keeps the index from going
    // negative.
    const int colour[] = {(cur + 1) % n, (cur - 1 + n) % n};
    for (int i = 0; i < 2; ++i) {
        const BlockScript* d = els[1 + i];
        EXPECT_FALSE(d->isTrueBlock);
        EXPECT_FALSE(d->isKey);
        EXPECT_FLOAT_EQ(d->songData.pos, pos[i]);
        EXPECT_FLOAT_EQ(d->songData.size, 60.0f);
        EXPECT_EQ(d->color, palette[colour[i]]);
        EXPECT_NE(d->color, palette[cur]);
        // The arch is turned to its angle (read back in 0..360).
        EXPECT_NEAR(d->transform()->localEulerZ(), pos[i] + 360.0f, 1e-3);
        // Its material carries its colour and the fog set from the song's speed.
        auto* r = d->getComponent<engine::render::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_FLOAT_EQ(r->material().getColor("_Color").r, palette[colour[i]].r);
        EXPECT_FLOAT_EQ(r->material().getFloat("_FogDensity"), 24.0f);
    }
}

TEST(Spawner, ColourGateBringsANewThemeColour) {
    LevelHarness h;
    ASSERT_TRUE(h.load({note(1.0f, BlockType::ChangeColor), note(1.5f, BlockType::Normal, 0, 60)}));
    const auto& palette = h.level->listColors;
    // The first spawn already happened at set-up; find the colour before it from the gate's pick.
    BlockScript* gate = h.elements().at(0);
    EXPECT_EQ(gate->color, h.level->getCurColor());
    auto* glow = gate->gameObject()->child(0)->getComponent<engine::render::MeshRenderer>();
    EXPECT_FLOAT_EQ(glow->material().getColor("_Color").g, h.level->getCurColor().g);
    // The arch after the gate must take the colour the gate brought in, not the one that was
    // current before it.
    h.level->checkAddBlock();
    EXPECT_EQ(h.elements().at(1)->color, gate->color);
    for (int i = 0; i < 20; ++i) {
        const int before = h.level->curColorIndex;
        // The clock has not moved from the start, so a gate at 2.0 is already due and the next
        // call spawns it. Each round compares with the index just before its own gate, so a colour
        // may return later but not twice running.
        h.level->songBlockList.push_back(note(2.0f, BlockType::ChangeColor));
        h.level->checkAddBlock();
        EXPECT_NE(h.level->curColorIndex, before);
        EXPECT_LT(h.level->curColorIndex, static_cast<int>(palette.size()));
    }
}

TEST(Spawner, TutorialShowsArrowsOnTheFirstTenArches) {
    {
        LevelHarness h;
        // Set before loading, because the load is what decides whether this is the guide run.
        h.progress.firstEnter = 1;
        std::vector<NodeData> chart;
        // The twelve notes run from 1.0 to 2.1 and are all due at once. Loading spawns the first
        // and the eleven calls below the others.
        for (int i = 0; i < 12; ++i)
            chart.push_back(note(1.0f + 0.1f * i, BlockType::Normal, 180, 60));
        ASSERT_TRUE(h.load(chart, 1001));
        EXPECT_TRUE(h.level->isGuideSong);
        EXPECT_EQ(h.level->curColorIndex, 0);
        EXPECT_EQ(h.layers.count("GuideLayer"), 1);
        for (int i = 0; i < 11; ++i)
            h.level->checkAddBlock();
        const auto els = h.elements();
        ASSERT_EQ(els.size(), 12u);
        for (std::size_t i = 0; i < els.size(); ++i) {
            EXPECT_EQ(static_cast<bool>(els[i]->_arrowObj), i < 10) << i;
        }
        engine::GameObject* arrow = els[0]->_arrowObj.get();
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->transform()->localPosition(), glm::vec3(0, 3, 0));
        EXPECT_NEAR(arrow->transform()->localEulerZ(), 180.0f, 1e-3);
    }
    // Not the tutorial: the same song on a later visit has no arrows.
    LevelHarness again;
    ASSERT_TRUE(again.load({note(1.0f, BlockType::Normal, 180, 60)}, 1001));
    EXPECT_FALSE(again.level->isGuideSong);
    EXPECT_FALSE(again.elements().at(0)->_arrowObj);
}

TEST(Spawner, UnknownTypesSpawnNothing) {
    LevelHarness h;
    // Loading uses up type 0, the first call type 9 and the second the star. An unknown type costs
    // its turn but does not hold up the notes behind it. The star's object is named after its
    // number, 1.
    ASSERT_TRUE(h.load({note(1.0f, static_cast<BlockType>(0)), note(1.2f, static_cast<BlockType>(9)),
                        note(1.5f, BlockType::Star, 0)}));
    h.level->checkAddBlock();
    h.level->checkAddBlock();
    ASSERT_EQ(h.elements().size(), 1u);
    EXPECT_EQ(h.elements()[0]->songData.type, BlockType::Star);
    EXPECT_EQ(h.elements()[0]->gameObject()->name(), "1");
}

}  // namespace
}  // namespace arcroll::testing
