#pragma once

#include <string>
#include <vector>

#include "engine/analysis/SongAnalysis.h"
#include "game/chart/ChartGen.h"

// How a player's own song becomes levels: the analysed landmarks read as a
// score (sections, beats, melody-like onsets) and charted like the game's songs.
namespace arcroll::music {

// The three difficulties a player picks on an imported song's cell.
constexpr int kOwnDifficulties = 3;

// The score the chart writer reads; `seed` keeps the chart the same for the same file.
songgen::Score scoreFromAnalysis(const engine::analysis::SongAnalysis& analysis, int seed);

// Charts at difficulties 1..3. False with `error` when a chart breaks a chart rule
// or the song gives too little to chart.
bool chartsFromAnalysis(const engine::analysis::SongAnalysis& analysis, int seed,
                        std::vector<std::vector<songgen::ChartNote>>& charts, std::string& error);

}  // namespace arcroll::music
