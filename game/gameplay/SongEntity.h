#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/gameplay/NodeData.h"

namespace arcroll {

// Loads charts for levels and keeps the one loaded last. One instance per process.
class SongEntity {
public:
    static SongEntity& Instance();

    // Loads the chart `config` (a song row's configNote), applies the moving-arch
    // rewrite and drops notes that cannot be built, keeps the list and hands it to
    // `onload`. A chart that is missing or is not a chart is logged and, when
    // `onFailed` is given, handed to it with the reason; without it the chart
    // loader itself shows "Songs not ready" and returns to the main screen.
    // `onload` is then never called.
    void getSongData(std::string_view config, std::function<void(std::vector<NodeData>&)> onload,
                     std::function<void(const std::string& why)> onFailed = nullptr);

    // The chart loaded last.
    const std::vector<NodeData>& currentChart() const { return chart_; }

    // The rewrite and the checks applied to every loaded chart (in place):
    // a Move note gets its start angle in `pos` and its end angle in `moveAB`;
    // a note whose number-text parameter is not a number, and a spiral too short
    // to have one segment, are dropped with a warning naming their index and time;
    // a decoy text that is not two integers means no decoys.
    static void prepareChart(std::vector<NodeData>& notes);

private:
    std::vector<NodeData> chart_;
};

}  // namespace arcroll
