/*
 * Checks the note arithmetic of NoteMath on its own, without loading a level: how well a ball is
 * caught, what a hit scores, where decoys go and in which colour, how long a trail is and how far
 * a spiral turns. The tests that need a note build it with arch(), and the results are compared
 * with numbers worked out by hand. Two arguments carry state between calls: hitPoints updates the
 * combo it is given, and makeDecoys replaces the contents of the list it is given.
 */
#include <gtest/gtest.h>

#include "game/gameplay/NoteMath.h"

namespace arcroll {
namespace {

NodeData arch(BlockType type, float pos, float size, std::string moveAB = "", std::string fillAB = "") {
    NodeData n;
    n.time = 5.0f;
    n.type = type;
    n.pos = pos;
    n.size = size;
    n.moveAB = std::move(moveAB);
    n.fillAB = std::move(fillAB);
    return n;
}

// roll = element angle - 180 (mod 360).
float rollAt(float elementAngle) {
    // Both branches keep an angle from 0 up to 360 inside that range: 200 becomes 20 and 77
    // becomes 257.
    return elementAngle >= 180 ? elementAngle - 180 : elementAngle + 180;
}

TEST(CollisionLevel, IntervalsAroundTheArch) {
    struct Case {
        NodeData note;
        float ballAt;
        int level;
    };
    // The 60-degree arch at 180 reaches 30 degrees to each side. A ball at 200 is inside it (3),
    // 215 is 5 past the edge (2), 220 is 10 past (1) and 230 is 20 past (0); 145 is 5 past the
    // other edge. The Star sits at 0 and still gives 3 for a ball at 180.
    const Case cases[] = {
        {arch(BlockType::Normal, 180, 60), 200, 3},     {arch(BlockType::Normal, 180, 60), 215, 2},
        {arch(BlockType::Normal, 180, 60), 220, 1},     {arch(BlockType::Normal, 180, 60), 230, 0},
        {arch(BlockType::Normal, 180, 60), 145, 2},     {arch(BlockType::Normal, 0, 360), 77, 3},
        {arch(BlockType::Normal, 350, 40), 5, 3},        // through the +360 shift
        {arch(BlockType::Normal, 10, 40), 355, 3},       // through the -360 shift
        {arch(BlockType::ShrinkArch, 180, 60), 220, 1},  // the final width counts
        {arch(BlockType::Move, 90, 60, "180"), 200, 3},  // the end angle counts
        {arch(BlockType::Move, 90, 60, "180"), 90, 0},  {arch(BlockType::Star, 0, 0), 180, 3},
        {arch(BlockType::SpiralArch, 0, 1), 180, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NoteMath::collisionLevel(rollAt(c.ballAt), c.note), c.level)
            << "type " << static_cast<int>(c.note.type) << " pos " << c.note.pos << " ball " << c.ballAt;
    }
}

TEST(HitPoints, ComboSteps) {
    for (const int level : {2, 3}) {
        const int base = level == 2 ? 8 : 10;
        int combo = 0;
        for (int hit = 1; hit <= 25; ++hit) {
            // The first hit pays the plain base, hits 2 to 10 add 2, hits 11 to 20 add 3 and later
            // ones add 5, so hit 11 at level 3 pays 13.
            const int expected = hit == 1 ? base : hit <= 10 ? base + 2 : hit <= 20 ? base + 3 : base + 5;
            EXPECT_EQ(NoteMath::hitPoints(level, combo), expected) << "level " << level << " hit " << hit;
            EXPECT_EQ(combo, hit);
        }
    }
    // A level 1 hit pays 5 and ends the combo, so the level 2 hit after it earns the plain 8
    // again. Levels outside 1 to 3 give no value and leave the combo at 1.
    int combo = 7;
    EXPECT_EQ(NoteMath::hitPoints(1, combo), 5);
    EXPECT_EQ(combo, 0);
    EXPECT_EQ(NoteMath::hitPoints(2, combo), 8);
    EXPECT_EQ(NoteMath::hitPoints(0, combo), std::nullopt);
    EXPECT_EQ(NoteMath::hitPoints(4, combo), std::nullopt);
    EXPECT_EQ(combo, 1);
}

TEST(Decoys, SpreadEvenlyTowardsSmallerAngles) {
    std::vector<NoteMath::Decoy> out;
    // Three 60-degree arches leave 180 degrees free, which makes three gaps of 60. The first
    // decoy's centre is therefore at 0 - 30 - 60 - 30 = -120; angles are not wrapped into 0..360.
    // The current colour is 1 of 4, so the decoys take its neighbours 2 and 0.
    NoteMath::makeDecoys(arch(BlockType::Normal, 0, 60, "", "2_60"), 1, 4, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FLOAT_EQ(out[0].note.pos, -120);
    EXPECT_FLOAT_EQ(out[1].note.pos, -240);
    EXPECT_FLOAT_EQ(out[0].note.size, 60);
    EXPECT_EQ(out[0].colorIndex, 2);
    EXPECT_EQ(out[1].colorIndex, 0);
    EXPECT_EQ(out[0].note.type, BlockType::Normal);
    EXPECT_EQ(out[0].note.time, 5.0f);

    // Two 40-degree decoys beside a 100-degree arch: gaps of 60.
    NoteMath::makeDecoys(arch(BlockType::Normal, 180, 100, "", "2_40"), 0, 4, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FLOAT_EQ(out[0].note.pos, 180 - 50 - 60 - 20);
    EXPECT_FLOAT_EQ(out[1].note.pos, out[0].note.pos - 20 - 60 - 20);

    // The list still holds two decoys from the call before, so an empty result also shows that a
    // rejected text clears it.
    for (const char* none : {"", "2", "2_40_1", "a_40", "0_40", "-1_40"}) {
        NoteMath::makeDecoys(arch(BlockType::Normal, 0, 60, "", none), 0, 4, out);
        EXPECT_TRUE(out.empty()) << none;
    }
}

TEST(Decoys, MoveWithTheirArchAndAvoidTheCurrentColour) {
    std::vector<NoteMath::Decoy> out;
    // In memory a Move note starts at pos and ends at moveAB.
    NodeData move = arch(BlockType::Move, 90, 60, "30", "1_60");
    move.p1 = "1";
    NoteMath::makeDecoys(move, 0, 4, out);
    ASSERT_EQ(out.size(), 1u);
    // Two 60-degree arches leave 240 degrees, two gaps of 120, so the decoy starts at -90. Its
    // arch moves by 30 - 90 = -60, and the decoy has to end 60 lower as well, at -150.
    EXPECT_FLOAT_EQ(out[0].note.pos, 90 - 30 - 120 - 30);
    EXPECT_FLOAT_EQ(*NoteMath::number(out[0].note.moveAB), out[0].note.pos - 60);
    EXPECT_EQ(out[0].note.p1, "1");

    for (int k = 1; k <= 3; ++k) {
        for (int cur = 0; cur < 4; ++cur) {
            NoteMath::makeDecoys(arch(BlockType::Normal, 0, 30, "", std::to_string(k) + "_30"), cur, 4, out);
            ASSERT_EQ(out.size(), static_cast<std::size_t>(k));
            for (const auto& d : out) {
                EXPECT_NE(d.colorIndex, cur) << "k " << k << " cur " << cur;
                EXPECT_GE(d.colorIndex, 0);
                EXPECT_LT(d.colorIndex, 4);
            }
        }
    }
    // Five decoys are more than the three other colours. The first takes the next colour, 3, and
    // the rest share colour 0, still never the current 2.
    NoteMath::makeDecoys(arch(BlockType::Normal, 0, 30, "", "5_30"), 2, 4, out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].colorIndex, 3);
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_EQ(out[i].colorIndex, 0);
}

TEST(TrailFactor, BySpeed) {
    // The factor is speed / 24 up to 24 and speed / 12 in the faster cases, so it jumps from 1.0
    // at 24 to about 2.08 at 25.
    const std::pair<int, float> cases[] = {{24, 1.0f}, {12, 0.5f}, {30, 2.5f}, {25, 25.0f / 12}, {36, 3.0f}};
    for (auto [speed, factor] : cases)
        EXPECT_FLOAT_EQ(NoteMath::trailFactor(speed), factor) << speed;
}

TEST(SpiralCarry, TurnsByTheExtentInTheWindingDirection) {
    NodeData n = arch(BlockType::SpiralArch, 30, -1);
    n.time = 2.0f;
    n.p1 = "4.0";
    auto c = NoteMath::spiralCarry(n);
    // The duration is the end time in p1 less the note's own time, 4 - 2. A size of -1 is one full
    // turn towards larger rolls; the positive size below turns the other way.
    EXPECT_FLOAT_EQ(c.duration, 2.0f);
    EXPECT_FLOAT_EQ(c.startRoll, 210);
    EXPECT_FLOAT_EQ(c.targetRoll - c.startRoll, 360);

    n.size = 2;
    n.pos = -90;  // 270 -> roll 90
    c = NoteMath::spiralCarry(n);
    EXPECT_FLOAT_EQ(c.startRoll, 90);
    EXPECT_FLOAT_EQ(c.targetRoll, 90 - 720);

    // pos is still -90. With no extent the start is expected to be that -90 itself, not roll 90 as
    // above, and the target 0.
    n.size = 0;
    c = NoteMath::spiralCarry(n);
    EXPECT_FLOAT_EQ(c.startRoll, -90);
    EXPECT_FLOAT_EQ(c.targetRoll, 0);
}

}  // namespace
}  // namespace arcroll
