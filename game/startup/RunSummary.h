#pragma once

#include <string>

namespace arcroll {

struct RunResult;

// What a run leaves for the one line a tool reads once the run is stored.
struct RunSummary {
    int song = 0;
    int score = 0;
    int stars = 0;
    int diamonds = 0;  // picked up in the level, before the results screen's bonus
    bool isEnd = false;
    int misses = 0;
};

// The summary of `run`, in which the HUD counted `misses`.
RunSummary summarizeRun(const RunResult& run, int misses);

// The run as one JSON line:
// {"song":1002,"score":1234,"stars":3,"diamonds":12,"isEnd":true,"misses":0}
std::string resultLine(const RunSummary& run);

}  // namespace arcroll
