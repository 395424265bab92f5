// The daily login popup and its login bonus row, on a clock the test sets.
#include "PrefsKillPoints.h"
#include "RewardScreensHarness.h"
#include "engine/ui/Text.h"
#include "game/data/AccrualMilestones.h"
#include "game/data/DailyLoginState.h"
#include "game/ui/DailyLoginLayer.h"
#include "game/ui/MainLayer.h"
#include "game/ui/RewardLayer.h"
#include "tests/support/Live.h"

namespace arcroll::testing {
namespace {

// Plays the daily login popup as a player would, with the clock moved by setClock. A test opens
// the popup, taps a tile, runs frames so that layers can open or close, then reads the tiles,
// GameData and the preferences. Tapping today's tile grants the diamonds, records the claim at
// once and opens the reward popup. Closing that one closes the login popup too, while after a
// bonus milestone the login popup stays. The claim rules and the milestone arithmetic are also
// checked directly, without any layer.
constexpr const char* kPopup = "Canvas_High/DailyLoginLayer(Clone)";
constexpr const char* kRewardClose = "Canvas_High/RewardLayer(Clone)/panel/btn_close";

class DailyLogin : public RewardScreensScene {
protected:
    DailyLoginLayer* openPopup() {
        auto* popup = openLayer<DailyLoginLayer>(Consts::Layer::DailyLoginLayer);
        run(2);
        return popup;
    }
    // Looks a tile up by its id, not its position. Callers use the result unchecked, so the popup
    // must be open and the id must be one from 1 to 7.
    static DailyLoginRewardItem* tile(int id) {
        for (const auto& ref : DailyLoginLayer::Instance()->tiles()) {
            if (ref.get() && live(ref).id() == id) {
                return ref.get();
            }
        }
        return nullptr;
    }
    static bool shown(const engine::Ref<engine::GameObject>& obj) {
        return obj.get() && live(obj).activeSelf();
    }
    // The ids of the claimed tiles and of today's.
    static std::pair<std::vector<int>, std::vector<int>> marks() {
        std::vector<int> claimed;
        std::vector<int> today;
        // Walking the ids upward gives ascending lists that tests can compare with plain vector
        // equality. A tile showing both marks lands in both lists, so a wrong overlap is not
        // hidden.
        for (int id = 1; id <= 7; ++id) {
            if (shown(tile(id)->stateRoot)) {
                claimed.push_back(id);
            }
            if (shown(tile(id)->effectRoot)) {
                today.push_back(id);
            }
        }
        return {claimed, today};
    }
    // The wait comes first because the close button has to be active before the popup may be
    // closed. A failed ASSERT here leaves only this helper, not the calling test, which then goes
    // on to its own checks.
    void closeRewardPopup() {
        runSeconds(2.1);
        ASSERT_TRUE(active(kRewardClose));
        RewardLayer::Instance()->onClickClose();
        run(2);
    }
};

// The tiles show the position in a seven-day cycle, while dayTxt shows the running total. With 9
// claims, 9 % 7 = 2 tiles are marked claimed and tile 3 is today's, yet the text reads 9.
TEST_F(DailyLogin, TodaysTileFollowsTheClaimsOverTheCycleAndAfterItWraps) {
    struct Case {
        int claims;
        std::vector<int> claimed;
        int today;
    };
    // The cases sit around the wrap: 6 and 13 claims leave only tile 7 open, and 7 claims look the
    // same as none.
    const Case cases[] = {
        {0, {}, 1}, {1, {1}, 2},    {6, {1, 2, 3, 4, 5, 6}, 7},
        {7, {}, 1}, {9, {1, 2}, 3}, {13, {1, 2, 3, 4, 5, 6}, 7},
    };
    for (const Case& c : cases) {
        GameData::SetDailyLoginDay(c.claims);
        ASSERT_NE(openPopup(), nullptr);
        ASSERT_EQ(DailyLoginLayer::Instance()->tiles().size(), 7u);
        const auto [claimed, today] = marks();
        EXPECT_EQ(claimed, c.claimed) << c.claims << " claims";
        EXPECT_EQ(today, std::vector<int>{c.today}) << c.claims << " claims";
        EXPECT_EQ(live(DailyLoginLayer::Instance()->dayTxt).text, std::to_string(c.claims));
        // Close() alone leaves an unclaimed popup open, as the next test checks, so the flag is
        // set first. The popup must be gone before the next case opens a fresh one with its own
        // claim count.
        DailyLoginLayer::Instance()->mIsClose = true;
        DailyLoginLayer::Instance()->Close();
        run(2);
        ASSERT_EQ(DailyLoginLayer::Instance(), nullptr);
    }
}

TEST_F(DailyLogin, ClaimingTodayGrantsThroughThePopupThenBothClose) {
    // Gives a known balance of 10, so the 50 diamonds of tile 1 must bring it to exactly 60.
    GameData::changeMyDiamond(10);
    ASSERT_NE(openPopup(), nullptr);
    EXPECT_EQ(tile(1)->count(), 50);
    EXPECT_EQ(live(tile(1)->descTxt).text, "x50");
    EXPECT_EQ(live(tile(7)->iconImg).sprite, "icon_gq");

    // Other days, and closing before the claim, do nothing.
    tile(3)->OnClick();
    DailyLoginLayer::Instance()->Close();
    run(2);
    EXPECT_EQ(RewardLayer::Instance(), nullptr);
    ASSERT_NE(DailyLoginLayer::Instance(), nullptr);
    EXPECT_TRUE(DailyLoginState::IsDue());

    // The tile's own button, as a tap presses it.
    ASSERT_EQ(live(tile(1)->rewardBtn).gameObject(), tile(1)->gameObject());
    live(tile(1)->rewardBtn).press();
    run(2);
    ASSERT_NE(RewardLayer::Instance(), nullptr);
    // The reward popup is still up at this point, so the diamonds, the day count and the claim
    // date are shown to change with the tap and not with the closing.
    EXPECT_EQ(GameData::getMyDiamond(), 60);
    EXPECT_EQ(GameData::DailyLoginDay(), 1);
    EXPECT_FALSE(DailyLoginState::IsDue());
    EXPECT_EQ(marks().first, std::vector<int>{1});
    // A second tap while the reward popup is up claims nothing more.
    tile(2)->OnClick();
    // With one claim stored, tile 2 is next in the cycle, so it is the tile most likely to grant a
    // second day on the same date.
    EXPECT_EQ(GameData::DailyLoginDay(), 1);
    ASSERT_NE(DailyLoginLayer::Instance(), nullptr);

    closeRewardPopup();
    EXPECT_EQ(RewardLayer::Instance(), nullptr);
    EXPECT_EQ(DailyLoginLayer::Instance(), nullptr);
}

// A day is due only when the calendar date is later than that of the last claim and the present
// moment is not before that claim. MarkClaimed() stores both and raises the day count by one.
TEST_F(DailyLogin, TheDayIsMarkedByTheClaimAndAClockSetBackOrForwardGrantsNoExtraDay) {
    // Asking, or a popup closed unclaimed, keeps the day on offer.
    EXPECT_TRUE(DailyLoginState::IsDue());
    EXPECT_TRUE(DailyLoginState::IsDue());
    EXPECT_FALSE(engine::Preferences::hasKey("DailyLoginDate"));

    DailyLoginState::MarkClaimed();  // 26 December, 10:00
    EXPECT_FALSE(DailyLoginState::IsDue());
    struct Case {
        int month, day, hour;
        bool due;
        const char* what;
    };
    // Measured against the claim of 26 December, 10:00. Midnight on the 27th is due after only 14
    // hours, because the date decides and not a full day elapsed.
    const Case cases[] = {
        {12, 25, 10, false, "set back a day"},
        {12, 26, 23, false, "later the same day"},
        {12, 27, 0, true, "just after midnight"},
    };
    for (const Case& c : cases) {
        setClock(2026, c.month, c.day, c.hour);
        EXPECT_EQ(DailyLoginState::IsDue(), c.due) << c.what;
    }
    // Claimed on the 27th with the clock a week ahead: one day, once.
    setClock(2027, 1, 3, 9);
    EXPECT_TRUE(DailyLoginState::IsDue());
    DailyLoginState::MarkClaimed();
    // The dates jumped from 26 December to 3 January, but the count only goes from 1 to 2: skipped
    // days are neither added nor do they reset it.
    EXPECT_EQ(GameData::DailyLoginDay(), 2);
    EXPECT_FALSE(DailyLoginState::IsDue());
    // Put right again, the clock is behind that claim: nothing until its date has passed.
    setClock(2026, 12, 28, 9);
    EXPECT_FALSE(DailyLoginState::IsDue());
    setClock(2027, 1, 4, 0, 30);
    EXPECT_TRUE(DailyLoginState::IsDue());

    // A new day on the calendar whose moment lies before the last claim (the clock
    // moved back across a zone change, say) is refused as well.
    engine::Preferences::setString("DailyLoginDate", "2027-01-03");
    engine::Preferences::setString("DailyLoginClaimTime",
                                   std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                                      (now_ + std::chrono::hours(2)).time_since_epoch())
                                                      .count()));
    EXPECT_FALSE(DailyLoginState::IsDue());
}

TEST_F(DailyLogin, TheMainScreenOffersTheDayOnLaunchAndAfterTheResultsOnly) {
    // Makes the load layer the current one before the main layer is shown, which is the launch
    // case.
    LayerManager::curShowLayer = Consts::Layer::LoadLayer;
    ASSERT_NE(LayerManager::ShowLayer(Consts::Layer::MainLayer), nullptr);
    run(2);
    ASSERT_NE(DailyLoginLayer::Instance(), nullptr);
    // Showing it writes nothing: a popup killed unclaimed offers the day again.
    EXPECT_FALSE(engine::Preferences::hasKey("DailyLoginDate"));
    const int before = GameData::getMyDiamond();
    tile(1)->OnClick();
    run(1);
    // The top bar shows the day's diamonds at once.
    EXPECT_EQ(GameData::getMyDiamond(), before + 50);
    EXPECT_EQ(live(live(MainLayer::Instance()->top).text_diamond).text, std::to_string(before + 50));
    closeRewardPopup();
    EXPECT_EQ(DailyLoginLayer::Instance(), nullptr);

    // The next day, back from a run.
    setClock(2026, 12, 27);
    // Switching the object off and on stands for leaving the main screen and coming back.
    // curLastLayer is set in between, so it already names the layer being left when the object
    // wakes.
    MainLayer::Instance()->gameObject()->setActive(false);
    LayerManager::curLastLayer = Consts::Layer::SongLayer;
    MainLayer::Instance()->gameObject()->setActive(true);
    run(2);
    // A new day is due here, so the missing popup comes from the layer returned from. The same day
    // is then offered after the results, which shows that it was not used up.
    EXPECT_EQ(DailyLoginLayer::Instance(), nullptr);
    MainLayer::Instance()->gameObject()->setActive(false);
    LayerManager::curLastLayer = Consts::Layer::GameOverLayer;
    MainLayer::Instance()->gameObject()->setActive(true);
    run(2);
    ASSERT_NE(DailyLoginLayer::Instance(), nullptr);
    EXPECT_TRUE(live(tile(2)->effectRoot).activeSelf());
}

// The label counts the seconds left to midnight: at 00:00:01 there are 86400 - 1 = 86399, shown as
// 23:59:59, and at 23:58:30 there are 90, shown as 00:01:30. The popup stays open across midnight,
// where the count starts over.
TEST_F(DailyLogin, TheCountdownRunsToTheNextLocalMidnightAndWraps) {
    setClock(2026, 12, 26, 0, 0, 1);
    ASSERT_NE(openPopup(), nullptr);
    // One branch is a temporary, so the expression gives a copy that the reference keeps alive.
    // text is therefore a snapshot of the first reading, and the later checks must read the label
    // again.
    const std::string& text =
        DailyLoginDataManager::Instance() ? live(DailyLoginLayer::Instance()->timeTxt).text : std::string();
    // Only the end of the label is compared, so the words before the time can change. The two
    // spaces make sure the hours have no further digit in front.
    EXPECT_TRUE(text.ends_with("  23:59:59")) << text;
    setClock(2026, 12, 26, 23, 58, 30);
    run(1);
    EXPECT_TRUE(live(DailyLoginLayer::Instance()->timeTxt).text.ends_with("  00:01:30"));
    setClock(2026, 12, 27, 0, 0, 1);
    run(1);
    EXPECT_TRUE(live(DailyLoginLayer::Instance()->timeTxt).text.ends_with("  23:59:59"));
}

// A kill at any write of the claim leaves the day, its count and the diamonds all stored or none.
TEST_F(DailyLogin, AKillDuringTheClaimLeavesAllOfItOrNone) {
    GameData::changeMyDiamond(10);
    // The starting state has to be in the file with the preferences closed, because the sweep's
    // callback opens them itself on the path it is given.
    engine::Preferences::close();
    const auto start = dir_ / "prefs.db";
    // The callback replays one whole claim, from opening the store to tapping tile 1. If the store
    // does not open, it returns without touching the popup.
    const auto sweep = test_support::sweepKillPoints(start, [this](const std::filesystem::path& db) {
        if (!engine::Preferences::open(db)) {
            return;
        }
        if (openPopup()) {
            tile(1)->OnClick();
        }
    });
    ASSERT_TRUE(engine::Preferences::open(start));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list. The same holds for the next check.
    ASSERT_TRUE(sweep.troubles.empty()) << sweep.troubles.front();
    EXPECT_TRUE(sweep.splits.empty()) << sweep.splits.size() << " split, first " << sweep.splits.front();
    // Without a lower bound the test could pass for nothing: a claim with no kill points has no
    // splits either.
    EXPECT_GE(sweep.killPoints, 4);
    // The finished claim holds 10 + 50 = 60 diamonds, a day count of 1 and the date. The count's
    // key must be missing beforehand, which makes the stored-or-not comparison clear.
    EXPECT_EQ(sweep.after.at("diamond"), "1:60");
    EXPECT_EQ(sweep.after.at("DailyLoginDay"), "1:1");
    EXPECT_EQ(sweep.after.at("DailyLoginDate"), "3:'2026-12-26'");
    EXPECT_EQ(sweep.before.count("DailyLoginDay"), 0u);
}

// Adds access to the bonus row to the popup helpers. row() and shownValues() read the live popup,
// so it must be open, while claimUpTo() only writes GameData and is called before opening.
class AccrualRow : public DailyLogin {
protected:
    static AccrualLoginRewards* row() { return &live(DailyLoginLayer::Instance()->accrualRewards); }
    static std::vector<int> shownValues() {
        std::vector<int> values;
        for (const auto& ref : row()->accrualRewardLst) {
            values.push_back(live(ref).data().accrualValue);
        }
        return values;
    }
    // Writes the claimed state directly, with no grant and no reward popup. Milestones fall on
    // even days, so claimUpTo(8) marks 2, 4, 6 and 8.
    static void claimUpTo(int last) {
        for (int v = 2; v <= last; v += 2) {
            GameData::ChangeAccrualValueState("Login{0}", {v}, 1);
        }
    }
};

TEST_F(AccrualRow, TheRulesOnTheTableOfDaysTwoToTen) {
    const std::vector<AccrualLoginRewardData> rows = [] {
        std::vector<AccrualLoginRewardData> r;
        for (int d = 2; d <= 10; d += 2) {
            AccrualLoginRewardData row;
            row.day = d;
            row.value = "2_" + std::to_string(d * 10);
            r.push_back(row);
        }
        return r;
    }();
    const auto none = [](int) { return false; };
    // Five table rows are repeated to fill three pages of five, with the days running on from 2 to
    // 30. Entry 6 is day 14 and takes its reward from row 6 % 5 = 1, "2_40".
    const auto list0 = AccrualMilestones::BuildLogin(rows, 0, 5, AccrualMilestones::LoginBlockStart(0, none));
    ASSERT_EQ(list0.size(), 15u);
    EXPECT_EQ(list0.front().accrualValue, 2);
    EXPECT_EQ(list0.back().accrualValue, 30);
    EXPECT_EQ(list0[6].reward, "2_40");
    EXPECT_EQ(AccrualMilestones::ChoosePage(list0, 0, 5, none), 0);
    EXPECT_EQ(
        AccrualMilestones::BarFill(list0, 0, AccrualMilestones::ReachIndex(list0, 0, 5, 0), 0, 5, false),
        0.0f);

    const auto upToTen = [](int v) { return v <= 10; };
    // With 13 claims and the first ten days' milestones claimed, the list starts after day 10: 15
    // entries in steps of two, from 12 to 40.
    const int minDay = AccrualMilestones::LoginBlockStart(13, upToTen);
    EXPECT_EQ(minDay, 10);
    const auto list13 = AccrualMilestones::BuildLogin(rows, 13, 5, minDay);
    ASSERT_EQ(list13.size(), 15u);
    EXPECT_EQ(list13.front().accrualValue, 12);
    EXPECT_EQ(list13.back().accrualValue, 40);
    EXPECT_EQ(AccrualMilestones::ChoosePage(list13, 13, 5, upToTen), 0);
    const int reach = AccrualMilestones::ReachIndex(list13, 0, 5, 13);
    EXPECT_EQ(reach, 1);
    // Five tiles leave four gaps, each a quarter of the bar. 13 claims lie halfway between 12 and
    // 14, so the fill is 0.5 / 4 = 0.125.
    EXPECT_FLOAT_EQ(AccrualMilestones::BarFill(list13, 0, reach, 13, 5, false), 0.125f);
    // An unclaimed tenth stays on its own block rather than fall out of the row.
    EXPECT_EQ(AccrualMilestones::LoginBlockStart(10, [](int v) { return v < 10; }), 0);
    EXPECT_EQ(AccrualMilestones::LoginBlockStart(21, [](int v) { return v <= 20; }), 20);
    // Every milestone claimed: the last page.
    EXPECT_EQ(AccrualMilestones::ChoosePage(list13, 99, 5, [](int) { return true; }), 10);
    // A table shorter than a page builds nothing rather than read past its end.
    EXPECT_TRUE(AccrualMilestones::BuildLogin({rows[0]}, 3, 5, 0).empty());
}

TEST_F(AccrualRow, AReachedMilestoneIsClaimedOnceAndThePageStays) {
    GameData::SetDailyLoginDay(3);
    DailyLoginState::MarkClaimed();  // today's reward already taken: only the bonus is claimable
    // MarkClaimed() has just raised the count to 4, which would make milestone 4 claimable as
    // well. Setting it back to 3 leaves only milestone 2 within reach.
    GameData::SetDailyLoginDay(3);
    ASSERT_NE(openPopup(), nullptr);
    EXPECT_EQ(shownValues(), (std::vector<int>{2, 4, 6, 8, 10}));
    AccrualRewardItem* two = &live(row()->accrualRewardLst[0]);
    AccrualRewardItem* four = &live(row()->accrualRewardLst[1]);
    EXPECT_TRUE(two->isCanClick());
    EXPECT_EQ(live(two->txt_AccrualValue).color, (engine::Color{1.0f, 240.0f / 255.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(four->isCanClick());
    EXPECT_EQ(live(four->txt_AccrualValue).color, engine::Color::white());
    four->OnClick();
    EXPECT_EQ(RewardLayer::Instance(), nullptr);

    const int before = GameData::getMyDiamond();
    two->OnClick();
    run(2);
    ASSERT_NE(RewardLayer::Instance(), nullptr);
    EXPECT_EQ(GameData::getMyDiamond(), before + 20);
    EXPECT_EQ(GameData::GetAccrualValueState("Login{0}", {2}), 1);
    two->OnClick();  // no second claim
    EXPECT_EQ(GameData::getMyDiamond(), before + 20);
    closeRewardPopup();
    ASSERT_NE(DailyLoginLayer::Instance(), nullptr);  // today's reward still unclaimed
    // Milestones 4 to 10 on this page are still unclaimed, so the row must not turn.
    EXPECT_EQ(row()->curMinIndex, 0);
    EXPECT_TRUE(live(two->obj_open).activeSelf());
    EXPECT_FALSE(live(two->obj_close).activeSelf());
}

TEST_F(AccrualRow, ClaimingTheLastMilestoneOfAPageTurnsIt) {
    GameData::SetDailyLoginDay(10);
    // Leaves 10 as the only unclaimed milestone of the first page, and ten claims are just enough
    // to reach it.
    claimUpTo(8);
    ASSERT_NE(openPopup(), nullptr);
    EXPECT_EQ(shownValues(), (std::vector<int>{2, 4, 6, 8, 10}));
    live(row()->accrualRewardLst[4]).OnClick();
    run(2);
    ASSERT_NE(RewardLayer::Instance(), nullptr);
    closeRewardPopup();
    // The next page slides in over a second, then the shown row holds it.
    EXPECT_EQ(row()->curMinIndex, 5);
    EXPECT_TRUE(live(row()->aniRewardRoot).gameObject()->activeSelf());
    EXPECT_EQ(live(row()->aniAccrualRewardLst[0]).data().accrualValue, 12);
    runSeconds(1.3);
    EXPECT_EQ(shownValues(), (std::vector<int>{12, 14, 16, 18, 20}));
    EXPECT_FALSE(live(row()->aniRewardRoot).gameObject()->activeSelf());
    // The shown row must be back at its resting place once the slide ends, or it would stay
    // displaced with its new values.
    EXPECT_EQ(live(row()->showRewardRoot).localPosition(), row()->initShowRootPos);
    EXPECT_EQ(live(row()->sliced).fillAmount, 0.0f);  // 10 claims, the first tile of the page is 12
}

}  // namespace
}  // namespace arcroll::testing
