#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/chart/Score.h"

namespace songgen {

// One note of a chart in its file form (a moving arch keeps its end angle in
// `pos` and its start angle in `moveAB`).
struct ChartNote {
    double time = 0;
    int type = 1;
    double pos = 0;
    double size = 0;
    std::string moveAB;
    std::string fillAB;
    std::string p1;
};

struct ChartOptions {
    int difficulty = 1;
    bool guide = false;  // the first-time tutorial song: its first ten arches carry arrows
};

// Turns a song's landmarks into a chart: arches on the rhythm, moving arches on
// melodic runs, shrinking arches on accents, colour gates at section changes,
// tunnels and spirals on held passages, diamonds, exactly three stars and decoys
// that grow with difficulty. Deterministic for a given score.
std::vector<ChartNote> generateChart(const Score& score, const ChartOptions& options);

// The chart as the game reads it: a JSON array of notes.
nlohmann::json chartJson(const std::vector<ChartNote>& notes);

// Empty when the chart keeps every rule of ChartRules.h, else the first broken rule.
std::string checkChart(const std::vector<ChartNote>& notes);

}  // namespace songgen
