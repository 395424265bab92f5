#pragma once

#include <functional>

#include "game/gameplay/GameLayer.h"
#include "game/ui/ResultsRules.h"

namespace arcroll {

// What settling an ended run stored, for the results screen to show.
struct RunSettlement {
    StarSettlement stars;             // experience, the new-best bonus, whether the best changed
    int diamonds = 0;                 // the run's diamonds with the bonus, added to the balance
    bool firstResults = false;        // the first results screen of this install
    bool ratingPromptOpened = false;  // this run opened the rating prompt
    bool committed = false;           // all of it is stored (false: none of it, the failure logged)
};

// Settles the run into the player's progress as one preferences transaction:
// the first-run mark, the three-star count and the rating flag, the results
// count, experience, best stars (the rest of the song's record kept), diamonds
// with the new-best bonus, and the run's key. A kill at any moment leaves all
// of it or none. `openRatingPrompt` is asked on the install's second three-star
// run while the prompt may still be offered, and answers whether it opened.
RunSettlement SettleRun(const RunResult& run, const std::function<bool()>& openRatingPrompt);

}  // namespace arcroll
