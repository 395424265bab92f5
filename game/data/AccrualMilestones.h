#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/data/TableRows.h"

namespace arcroll {

// One milestone of a reward row: the total needed and its reward ("type_amount").
struct AccrualRewardData {
    int accrualValue = 0;
    std::string reward;
};

// The rules of a paged milestone row over a progress bar, kept apart from its
// tiles so they can be checked on their own. `claimed(value)` answers whether
// the milestone of that total was claimed.
namespace AccrualMilestones {

using ClaimedFn = std::function<bool(int accrualValue)>;

// The block of ten claims the login row starts at: the block (11..20, 21..30, …)
// of the first even total up to two past `claims` that is unclaimed (the last one
// tested when all are).
int LoginBlockStart(int claims, const ClaimedFn& claimed);
// The login row's milestones from block `minDay` to three blocks past the block
// of `claims`, `perPage` per block, each block repeating the table's days. Empty
// when the table holds fewer rows than a page has tiles.
std::vector<AccrualRewardData> BuildLogin(const std::vector<AccrualLoginRewardData>& rows, int claims,
                                          int perPage, int minDay);
// The first milestone of the page to show: the page of the first milestone still
// ahead or reached but unclaimed; the last page when all are claimed.
int ChoosePage(const std::vector<AccrualRewardData>& list, int current, int perPage,
               const ClaimedFn& claimed);
// The tile (0..tiles-1) of the page at `minIndex` the bar runs to: the first
// whose total is not below `current`, the last tile when none is.
int ReachIndex(const std::vector<AccrualRewardData>& list, int minIndex, int tiles, int current);
// The bar's fill (0..1) with the bar running from the first tile to the last
// (`firstFill` false) or from the row's start (`firstFill` true).
float BarFill(const std::vector<AccrualRewardData>& list, int minIndex, int reachIndex, int current,
              int perPage, bool firstFill);

}  // namespace AccrualMilestones
}  // namespace arcroll
