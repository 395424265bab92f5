#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/gameplay/NodeData.h"

// The rules of a run that are plain arithmetic on notes: number texts, decoy
// placement, collision levels, combo points, the spiral carry.
namespace arcroll::NoteMath {

// The ball's angular half-width, degrees.
inline constexpr float kBallSizeRotate = 14.7317705f;

// The decimal number in a note's text parameter, or nullopt.
std::optional<float> number(std::string_view text);
// The shortest decimal text that reads back as `value` ("30", "-12.5").
std::string floatText(float value);

// True when `fillAB` splits at '_' into exactly two parts.
bool fillHasTwoParts(std::string_view fillAB);
// Decoy count and width from `fillAB` ("2_40" -> {2, 40}); nullopt when there are none.
std::optional<std::pair<int, int>> parseFill(std::string_view fillAB);

// Modulo that stays in 0..m-1 for negative values.
int wrapIndex(int value, int m);

// One decoy arch of a note and the palette index of its colour.
struct Decoy {
    NodeData note;
    int colorIndex = 0;
};
// Fills `out` with the decoys of `n` (cleared first): spread around the ring with
// the main arch in K + 1 equal gaps, towards smaller angles, never in the current
// colour while the palette has at least 4 entries and there are at most 3 decoys.
void makeDecoys(const NodeData& n, int curColorIndex, int paletteSize, std::vector<Decoy>& out);

// The ball's element angle from its roll (0..360).
float ballAngle(float roll);
// How well a ball at `roll` meets element `n`: 0 none, 1 good, 2 perfect, 3 perfect centre.
int collisionLevel(float roll, const NodeData& n);

// Points of a hit at `level` with the combo counter updated in place; nullopt for
// a level that counts as a miss (no points).
std::optional<int> hitPoints(int level, int& comboCount);

// The trail's speed factor for a song speed.
float trailFactor(int speed);

// How a spiral carries the ball: the roll it starts at, the roll it ends at and
// how long the turn takes.
struct SpiralCarry {
    float startRoll = 0.0f;
    float targetRoll = 0.0f;
    float duration = 0.0f;
};
SpiralCarry spiralCarry(const NodeData& n);

}  // namespace arcroll::NoteMath
