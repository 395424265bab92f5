#pragma once

#include <functional>
#include <vector>

#include "game/data/CatalogueRows.h"

namespace arcroll {

// What a finished run adds to the player's progress for its stars.
struct StarSettlement {
    int experience = 0;     // experience to add
    int bonusDiamonds = 0;  // the new-best bonus on top of the run's diamonds
    bool newBest = false;   // the run's stars become the song's best
};

// Settles `stars` (0..3) of a run against the song's stored `best`: a better
// run earns 10 per star less 8 per star already held plus a bonus of 15, 35
// or 100 diamonds; a run that is not better earns 2 per star.
StarSettlement SettleStars(int stars, int best);

// The song Next plays after `playedId`: the next row of the table, the first
// after the last; a song not in the table (the guide song) counts as the first
// row, so the second row follows it. Null for an empty table.
const SongListData* ChooseNextSong(const std::vector<SongListData>& table, int playedId);

// The results screen's song order: every locked song in table order, then every
// unlocked song in reverse table order.
std::vector<const SongListData*> ResultsSongOrder(const std::vector<SongListData>& table,
                                                  const std::function<bool(const SongListData&)>& isUnlocked);

}  // namespace arcroll
