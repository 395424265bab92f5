/*
 * Checks the rules behind the results screen and the milestone bar as plain functions, with no
 * scene, clock or store. Small tables built in the test go in, and the returned settlement, song,
 * order, page index or bar fill is compared with worked values. The milestone rules build on one
 * another: the page start picks the five rows shown, the reach index is a slot within that page,
 * and the bar fill needs both.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/ui/ChapterRules.h"
#include "game/ui/ResultsRules.h"

namespace arcroll {
namespace {

// The stars of the run and the best before it go in; the other three fields are the expected
// settlement.
struct SettleCase {
    int stars;
    int best;
    int experience;
    int bonus;
    bool newBest;
};

class SettleStarsTest : public ::testing::TestWithParam<SettleCase> {};

TEST_P(SettleStarsTest, ExperienceBonusAndBest) {
    const SettleCase c = GetParam();
    const StarSettlement s = SettleStars(c.stars, c.best);
    EXPECT_EQ(s.experience, c.experience);
    EXPECT_EQ(s.bonusDiamonds, c.bonus);
    EXPECT_EQ(s.newBest, c.newBest);
}

// Experience is 10 per star, less 8 for each star already held: three stars over a best of two
// give 30 - 16 = 14. The bonus depends on the stars reached and is paid in full on a new best, so
// three stars earn 100 whether the best was 0, 1 or 2.
INSTANTIATE_TEST_SUITE_P(Cases, SettleStarsTest,
                         ::testing::Values(SettleCase{0, 0, 0, 0, false},   // nothing earned
                                           SettleCase{0, 2, 0, 0, false},   // a failed replay
                                           SettleCase{1, 0, 10, 15, true},  // first star
                                           SettleCase{2, 0, 20, 35, true}, SettleCase{3, 0, 30, 100, true},
                                           SettleCase{3, 1, 22, 100, true},  // 30 - 8
                                           SettleCase{3, 2, 14, 100, true}, SettleCase{2, 1, 12, 35, true},
                                           SettleCase{2, 2, 4, 0, false},  // repeat: 2 per star
                                           SettleCase{1, 3, 2, 0, false}, SettleCase{3, 3, 6, 0, false}));

// Only the id is filled in, so the results can depend on nothing but ids and row order.
std::vector<SongListData> table(std::initializer_list<int> ids) {
    std::vector<SongListData> rows;
    for (int id : ids) {
        SongListData row;
        row.id = id;
        rows.push_back(row);
    }
    return rows;
}

TEST(ChooseNextSong, FollowsTheTableAndWraps) {
    const auto rows = table({1002, 1003, 1004});
    // The last row wraps to the first. An id that is not in the table, such as 1001 or 9999, leads
    // to the second row, not the first.
    const std::map<int, int> expected = {
        {1002, 1003}, {1003, 1004}, {1004, 1002}, {1001, 1003}, {9999, 1003}};
    for (const auto& [played, next] : expected) {
        const SongListData* chosen = ChooseNextSong(rows, played);
        ASSERT_NE(chosen, nullptr) << played;
        EXPECT_EQ(chosen->id, next) << "after " << played;
    }
    // An empty table yields null, so a caller has to check before using the result.
    EXPECT_EQ(ChooseNextSong({}, 1002), nullptr);
    // A single row wraps onto itself. The temporary table lives until the end of the statement, so
    // the result is read within it.
    EXPECT_EQ(ChooseNextSong(table({1002}), 1002)->id, 1002);
}

TEST(ResultsSongOrder, LockedInTableOrderThenUnlockedReversed) {
    const auto rows = table({1, 2, 3, 4, 5, 6});
    const std::set<int> unlocked = {1, 3, 6};
    const auto order =
        ResultsSongOrder(rows, [&](const SongListData& s) { return unlocked.count(s.id) > 0; });
    std::vector<int> ids;
    for (const auto* s : order) {
        ids.push_back(s->id);
    }
    // Locked 2, 4, 5 keep their table order; unlocked 1, 3, 6 follow as 6, 3, 1.
    EXPECT_EQ(ids, (std::vector<int>{2, 4, 5, 6, 3, 1}));
}

std::vector<ChapterData> milestones(std::initializer_list<int> stars) {
    std::vector<ChapterData> list;
    for (int s : stars) {
        list.push_back(ChapterData{1, s, "2_10"});
    }
    return list;
}

TEST(ChapterRules, PageFollowsTheFirstUnfinishedMilestone) {
    const auto list = milestones({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
    // The limit itself counts as claimed. It is captured by copy because the returned lambda
    // outlives this call.
    auto claimedBelow = [](int limit) { return [limit](const ChapterData& d) { return d.star <= limit; }; };
    EXPECT_EQ(ChapterRules::PageStart(list, 12, claimedBelow(0)), 0);
    // Reached but unclaimed keeps the page.
    EXPECT_EQ(ChapterRules::PageStart(list, 55, claimedBelow(40)), 0);
    // With 55 stars and rows up to 50 claimed, the first five are done and the page moves to index
    // 5.
    EXPECT_EQ(ChapterRules::PageStart(list, 55, claimedBelow(50)), 5);
    // Claimed but not reached (a state a reset could leave) does not count as done.
    EXPECT_EQ(ChapterRules::PageStart(list, 30, claimedBelow(100)), 0);
    // Everything reached and claimed: the last five.
    EXPECT_EQ(ChapterRules::PageStart(list, 100, claimedBelow(100)), 5);
    // Seven finished rows still fill a page of five, so it starts at 7 - 5 = 2.
    EXPECT_EQ(ChapterRules::PageStart(milestones({10, 20, 30, 40, 50, 60, 70}), 90, claimedBelow(100)), 2);
}

// minIndex is the page's first row; reach is counted from there, not from the start of the list.
struct BarCase {
    int curStar;
    int minIndex;
    int reach;
    float fill;
};

TEST(ChapterRules, ReachIndexAndBarFill) {
    const auto list = milestones({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
    // Reach is the first slot whose threshold is at least curStar, or the last slot. Fill is 0.2
    // per slot before it plus the share of the way from the previous threshold: 45 gives 0.8 + 5 /
    // 10 x 0.2 = 0.9. Slot 0 measures from zero even on a later page, so 50 on the page starting
    // at 60 gives 50 / 60 x 0.2 = 0.1667.
    const BarCase cases[] = {
        {12, 0, 1, 0.24f},  // 0.2 + (12 - 10) / (20 - 10) x 0.2
        {0, 0, 0, 0.0f},   {5, 0, 0, 0.1f},     {10, 0, 0, 0.2f}, {20, 0, 1, 0.4f},
        {45, 0, 4, 0.9f},  {55, 0, 4, 1.1f},  // every threshold below: the last slot, the bar clamps
        {62, 5, 1, 0.24f}, {50, 5, 0, 0.1667f},
    };
    for (const BarCase& c : cases) {
        const int r = ChapterRules::ReachIndex(list, c.minIndex, c.curStar);
        EXPECT_EQ(r, c.reach) << c.curStar;
        EXPECT_NEAR(ChapterRules::BarFill(list, c.minIndex, r, c.curStar), c.fill, 1e-3f) << c.curStar;
    }
}

}  // namespace
}  // namespace arcroll
