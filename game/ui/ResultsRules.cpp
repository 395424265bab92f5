/*
 * Pure rules for the results screen: what a run's stars earn, which song comes next and how the
 * songs are ordered. They store nothing; SettleRun applies the star settlement.
 */
#include "game/ui/ResultsRules.h"

#include <deque>

namespace arcroll {

StarSettlement SettleStars(int stars, int best) {
    StarSettlement out;
    if (stars >= 1) {
        // Three stars over a best of one give 30 - 8 = 22; three over a best of three give 6.
        out.experience = stars > best ? 10 * stars - 8 * best : 2 * stars;
    }
    if (stars > best) {
        out.newBest = true;
        switch (stars) {
            case 1:
                out.bonusDiamonds = 15;
                break;
            case 2:
                out.bonusDiamonds = 35;
                break;
            case 3:
                out.bonusDiamonds = 100;
                break;
            default:
                break;
        }
    }
    return out;
}

const SongListData* ChooseNextSong(const std::vector<SongListData>& table, int playedId) {
    if (table.empty()) {
        return nullptr;
    }
    std::size_t at = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].id == playedId) {
            at = i;
            break;
        }
    }
    return &table[(at + 1) % table.size()];
}

std::vector<const SongListData*> ResultsSongOrder(
    const std::vector<SongListData>& table, const std::function<bool(const SongListData&)>& isUnlocked) {
    std::deque<const SongListData*> order;
    // Going backwards, push_front restores table order for locked songs: A, b, C, d with capitals
    // locked becomes A, C, d, b.
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        if (isUnlocked(*it)) {
            order.push_back(&*it);
        } else {
            order.push_front(&*it);
        }
    }
    return {order.begin(), order.end()};
}

}  // namespace arcroll
