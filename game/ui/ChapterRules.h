#pragma once

#include <functional>
#include <vector>

#include "game/data/CatalogueRows.h"

namespace arcroll {

// The star milestones of a chapter shown five to a page, with a bar whose
// every fifth belongs to one milestone of the page.
namespace ChapterRules {

inline constexpr int kRowLength = 5;

// The first milestone of the page to show: the page of the first milestone
// that is not both reached and claimed; the last five when every one is.
int PageStart(const std::vector<ChapterData>& list, int curStar,
              const std::function<bool(const ChapterData&)>& claimed);

// The slot of the row starting at `minIndex` holding the first milestone whose
// threshold is not below `curStar`; the last slot when every one is below.
int ReachIndex(const std::vector<ChapterData>& list, int minIndex, int curStar);

// The bar's fill (unclamped): r × 0.2 plus the share of the way from milestone
// r − 1 to milestone r, or curStar / S(m) × 0.2 for the first slot.
float BarFill(const std::vector<ChapterData>& list, int minIndex, int reachIndex, int curStar);

}  // namespace ChapterRules

}  // namespace arcroll
