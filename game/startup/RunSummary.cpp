/*
 * Reduces a finished run to a few plain values and writes them as JSON; the miss count comes from
 * the caller.
 */
#include "game/startup/RunSummary.h"

#include "game/gameplay/GameLayer.h"

namespace arcroll {

RunSummary summarizeRun(const RunResult& run, int misses) {
    RunSummary summary;
    summary.song = run.songListData.id;
    summary.score = run.score;
    summary.stars = run.getStarCount;
    summary.diamonds = run.getDiamondCount;
    summary.isEnd = run.isEnd;
    summary.misses = misses;
    return summary;
}

std::string resultLine(const RunSummary& run) {
    // Joined by hand: the values are numbers or true/false, so none needs quoting or escaping.
    return "{\"song\":" + std::to_string(run.song) + ",\"score\":" + std::to_string(run.score) +
           ",\"stars\":" + std::to_string(run.stars) + ",\"diamonds\":" + std::to_string(run.diamonds) +
           ",\"isEnd\":" + (run.isEnd ? "true" : "false") + ",\"misses\":" + std::to_string(run.misses) + "}";
}

}  // namespace arcroll
