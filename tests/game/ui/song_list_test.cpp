/*
 * Tests the song list, its recycled song cells and the chapter header with its star milestones,
 * all on the menu harness. A test fills the song entity and the stored stars first and opens the
 * list afterwards, naming the page it comes from; that name decides the song order and the height
 * of the header. The header is row 0 of the same scroller, so songs begin at row 1. A milestone
 * claim goes from a reward slot into stored data and then on to the popup and analytics, and the
 * last test breaks the store to see that a lost claim gets no further.
 */
#include "MenuHarness.h"
#include "PrefsKillPoints.h"
#include "engine/ui/ScrollRect.h"
#include "game/data/EMessageType.h"
#include "game/ui/RewardLayer.h"
#include "game/ui/SongChapter.h"
#include "game/ui/SongItem.h"
#include "game/ui/SongLayer.h"
#include "tests/support/Live.h"

namespace arcroll::testing {
namespace {

// The helpers look just at cells the scroller holds active at the moment, so a row scrolled out of
// view is missing from their results. Fetch the cells again after scrolling, since a kept pointer
// may by then show another song.
class SongList : public MenuScene {
protected:
    SongLayer* openList(const std::string& from) { return openSongList(from); }
    static std::vector<SongItem*> visibleSongs(SongLayer& list) {
        std::vector<SongItem*> out;
        for (const auto& [index, ref] : live(list.scroller).activeCells()) {
            // The chapter header sits among the same cells; the cast gives null for it, which
            // leaves songs only.
            if (auto* item = dynamic_cast<SongItem*>(ref.get())) {
                out.push_back(item);
            }
        }
        return out;
    }
    // Returns null when row 0 is not among the active cells, so callers check the result before
    // using it.
    static SongChapter* header(SongLayer& list) {
        const auto& cells = live(list.scroller).activeCells();
        auto it = cells.find(0);
        return it == cells.end() ? nullptr : dynamic_cast<SongChapter*>(it->second.get());
    }
    // Songs 1002.. with every third featured; all free.
    static void manySongs(int count) {
        std::vector<SongListData> rows;
        for (int i = 0; i < count; ++i) {
            // With a count of 30 the ids run from 1002 to 1031, and the last argument cycles
            // through 1 to 4.
            rows.push_back(songRow(1002 + i, "Song" + std::to_string(i), 0, i % 3 == 0 ? 1 : 0, 1 + i % 4));
        }
        SongListEntity::getInstance().initWith(rows);
    }
};

// Opened from the results page, this data gives the tagged songs B and D first, then the untagged
// ones with the later row ahead, C before A. From the home page the list starts with A, the first
// stored row.
TEST_F(SongList, ResultsOrderWithTheHighlightOnTheFirstSong) {
    SongListEntity::getInstance().initWith(
        {songRow(1002, "A"), songRow(1003, "B", 1), songRow(1004, "C"), songRow(1005, "D", 2)});
    SongLayer* list = openList("settlement_play");
    ASSERT_NE(list, nullptr);
    // Four songs and the chapter row.
    ASSERT_EQ(list->_data.size(), 5u);
    EXPECT_TRUE(list->_data[0].isChapter);
    std::vector<std::string> names;
    for (std::size_t i = 1; i < list->_data.size(); ++i) {
        names.push_back(list->_data[i].song.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"B", "D", "C", "A"}));
    // The chapter row is much lower on the results page, 102 against 354 from the home page.
    EXPECT_FLOAT_EQ(list->getCellSize(*list->scroller.get(), 0), 102.0f);
    EXPECT_FLOAT_EQ(list->getCellSize(*list->scroller.get(), 1), 155.0f);
    for (SongItem* item : visibleSongs(*list)) {
        EXPECT_EQ(live(item->effectObj).activeSelf(), item->songData.name == "B") << item->songData.name;
    }
    SongLayer* home = openList("homepage");
    EXPECT_FLOAT_EQ(home->getCellSize(*home->scroller.get(), 0), 354.0f);
    EXPECT_EQ(home->_data[1].song.name, "A");
}

// Cells are reused while scrolling, so a field set for one song and not reset for the next would
// show up here. The offsets go down and then back up, so rows enter the view from both ends.
TEST_F(SongList, RecycledCellsKeepEveryFieldRightBothWays) {
    manySongs(30);
    SongLayer* list = openList("homepage");
    ASSERT_NE(list, nullptr);
    auto* scroll = live(list->scroller).scrollRect();
    const std::size_t cellsAtTop = live(list->scroller).createdCount();
    auto check = [&](const char* where) {
        for (SongItem* item : visibleSongs(*list)) {
            const SongListData& song = item->songData;
            // Checked for tagged and untagged songs alike, since a reused cell must also lose the
            // mark of the song it showed before.
            EXPECT_EQ(live(item->hotObj).activeSelf(), song.tag != 0) << where << " " << song.id;
            EXPECT_EQ(live(item->songNameTxt).text, song.name) << where;
            EXPECT_EQ(item->gameObject()->name(), std::to_string(song.id)) << where;
            EXPECT_FALSE(live(item->effectObj).activeSelf()) << where;
        }
    };
    check("top");
    for (float y : {1500.0f, 3000.0f, 4200.0f, 2000.0f, 0.0f}) {
        scroll->setScrollOffset({0.0f, y});
        // Gives the scroller a few frames to refill its cells before they are read.
        run(3);
        check(("at " + std::to_string(y)).c_str());
    }
    // Only about a screenful of cells was ever made.
    EXPECT_LE(live(list->scroller).createdCount(), cellsAtTop + 4);
}

TEST_F(SongList, PreviewTogglesAreExclusiveAndOffRequestsAStop) {
    SongLayer* list = openList("homepage");
    ASSERT_NE(list, nullptr);
    AudioScript* audio = AudioScript::getAudioScript();
    // Showing the list previews the last song played (the guide song by default).
    EXPECT_EQ(audio->mCurTryPlaySongId, GameData::LastSongPlayId());
    auto items = visibleSongs(*list);
    ASSERT_GE(items.size(), 3u);
    SongItem* first = items[0];
    SongItem* second = items[1];
    live(first->tryPlayToggle).setIsOn(true);
    EXPECT_EQ(audio->mCurTryPlaySongId, first->songData.id);
    EXPECT_TRUE(audio->mIsPlayTryAudio);
    // The song is not held yet: the download ring shows.
    EXPECT_TRUE(live(first->playProcess).gameObject()->activeSelf());
    // Turning this toggle on switches the first one off, and switching off asks for a stop. The
    // new preview has to withdraw that request, or it would be silenced itself.
    live(second->tryPlayToggle).setIsOn(true);
    EXPECT_FALSE(live(first->tryPlayToggle).isOn);
    EXPECT_EQ(audio->mCurTryPlaySongId, second->songData.id);
    EXPECT_FALSE(audio->mIsStop);  // the new preview cancelled the first one's stop
    live(second->tryPlayToggle).setIsOn(false);
    // Switching off only asks for the stop: mIsStop is set at once, while mIsPlayTryAudio drops in
    // the frames that follow.
    EXPECT_TRUE(audio->mIsStop);
    run(2);
    EXPECT_FALSE(audio->mIsPlayTryAudio);
}

TEST_F(SongList, PlayStartsTheSongFromItsSource) {
    SongLayer* list = openList("settlement_play");
    auto items = visibleSongs(*list);
    ASSERT_FALSE(items.empty());
    items[0]->onClickPlay();
    ASSERT_EQ(enter->entered.size(), 1u);
    EXPECT_EQ(enter->entered[0].first, items[0]->songData.id);
    // The page name given to openList travels with the song id unchanged.
    EXPECT_EQ(enter->entered[0].second, "settlement_play");
    EXPECT_EQ(analytics->count("click_overpage_song"), 1);
}

class Chapter : public SongList {
protected:
    void SetUp() override {
        SongList::SetUp();
        manySongs(30);  // 90 stars to be had
    }
    // Gives the first songs best stars adding up to `total`.
    static void starsTotal(int total) {
        // Three stars a song until the total is used up: 12 fills four songs, and 55 gives
        // eighteen songs three and a nineteenth one. A total above 90 would store stars for ids
        // outside the list.
        for (int id = 1002; total > 0; ++id) {
            const int s = std::min(3, total);
            storeStars(id, s);
            total -= s;
        }
    }
};

TEST_F(Chapter, TwelveOfNinety) {
    starsTotal(12);
    SongLayer* list = openList("homepage");
    SongChapter* chapter = header(*list);
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(live(chapter->progressTxt).text, "12/90");
    EXPECT_EQ(chapter->curMinIndex, 0);
    EXPECT_EQ(chapter->reachIndex, 1);
    // The bar has five equal parts of 0.2. Ten of the 12 stars fill the first, and the other 2 of
    // the 10 needed for the next add 0.2 * 0.2, which makes 0.24.
    EXPECT_NEAR(live(chapter->sliced).fillAmount, 0.24f, 1e-5f);
    SongReward* first = &live(chapter->showRewardLst[0]);
    EXPECT_TRUE(first->_isCanClick);
    EXPECT_EQ(live(first->txt_star).text, "10");
    EXPECT_EQ(live(first->txt_star).color, (engine::Color{1.0f, 240.0f / 255.0f, 0.0f, 1.0f}));
    for (int k = 1; k < 5; ++k) {
        SongReward* slot = &live(chapter->showRewardLst[static_cast<std::size_t>(k)]);
        EXPECT_FALSE(slot->_isCanClick);
        EXPECT_EQ(live(slot->txt_star).color, engine::Color::white()) << k;
    }
    // Not enough stars: nothing is claimed.
    live(chapter->showRewardLst[1]).OnClick();
    EXPECT_EQ(GameData::getChapterStarState(1, 20), 0);
    EXPECT_EQ(RewardLayer::Instance(), nullptr);
}

// With 55 stars and the first four milestones already marked, 50 is the last one open on its page.
// The page turns when the popup is closed, not at the claim.
TEST_F(Chapter, ClaimingTheLastMilestoneOfAPageTurnsItAfterThePopup) {
    starsTotal(55);
    for (int star : {10, 20, 30, 40}) {
        GameData::changeChapterStarState(1, star, 1);
    }
    SongLayer* list = openList("homepage");
    SongChapter* chapter = header(*list);
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->curMinIndex, 0);
    SongReward* fifty = &live(chapter->showRewardLst[4]);
    ASSERT_TRUE(fifty->_isCanClick);
    fifty->OnClick();
    EXPECT_EQ(GameData::getMyDiamond(), 60);
    EXPECT_EQ(GameData::getChapterStarState(1, 50), 1);
    ASSERT_NE(RewardLayer::Instance(), nullptr);
    fifty->OnClick();  // claimed: a second tap does nothing
    EXPECT_EQ(GameData::getMyDiamond(), 60);
    run(2);
    RewardLayer::Instance()->onClickClose();
    run(1);
    EXPECT_EQ(chapter->curMinIndex, 5);
    // The next page slides in; after 1 s the shown row holds it.
    EXPECT_EQ(live(live(chapter->aniRewardLst[0]).txt_star).text, "60");
    // curMinIndex has already moved on, but the shown row keeps the old page until the slide is
    // over.
    EXPECT_EQ(live(live(chapter->showRewardLst[0]).txt_star).text, "10");
    runSeconds(1.1);
    EXPECT_EQ(live(live(chapter->showRewardLst[0]).txt_star).text, "60");
    EXPECT_EQ(chapter->reachIndex, 0);
    // The first part of the second page runs from 0 to 60 stars, so 55 fill 55/60 of one fifth,
    // about 0.183.
    EXPECT_NEAR(live(chapter->sliced).fillAmount, 55.0f / 60.0f * 0.2f, 1e-5f);
    // The sliding row is hidden a little after the shown row has taken over the page.
    runSeconds(0.3);
    EXPECT_FALSE(live(chapter->aniRewardRoot).gameObject()->activeSelf());
}

// With nothing left to claim the header rests on the second page, 60 to 100, instead of turning
// past the end. The claimed marks decide this, as 100 is marked although just 90 stars are stored.
TEST_F(Chapter, EveryMilestoneClaimedShowsTheLastFive) {
    starsTotal(90);
    for (int star = 10; star <= 100; star += 10) {
        GameData::changeChapterStarState(1, star, 1);
    }
    SongLayer* list = openList("homepage");
    SongChapter* chapter = header(*list);
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->curMinIndex, 5);
    EXPECT_EQ(live(live(chapter->showRewardLst[4]).txt_star).text, "100");
    EXPECT_TRUE(live(live(chapter->showRewardLst[0]).obj_open).activeSelf());
}

// The diamonds of a milestone and its claimed mark are one change: a kill at any
// point leaves both or neither, and a claim that could not be kept is not
// reported as diamonds gained and stays on offer.
TEST_F(Chapter, AMilestoneClaimLandsWholeOrNotAtAllAndOnlyAKeptOneIsReported) {
    starsTotal(12);
    engine::Preferences::close();
    const auto start = dir_ / "prefs.db";
    // Each run opens its own database and then the list, so the header is built from the stars and
    // marks in that file.
    const auto sweep = test_support::sweepKillPoints(start, [this](const std::filesystem::path& db) {
        if (!engine::Preferences::open(db)) {
            return;
        }
        if (SongLayer* list = openList("homepage")) {
            live(live(header(*list)).showRewardLst[0]).OnClick();
        }
    });
    ASSERT_TRUE(sweep.troubles.empty()) << sweep.troubles.front();
    EXPECT_TRUE(sweep.splits.empty()) << sweep.splits.size() << " split, first " << sweep.splits.front();
    // The first milestone pays 20 diamonds onto a balance of 0.
    EXPECT_EQ(sweep.after.at("diamond"), "1:20");
    EXPECT_EQ(sweep.after.at("chapterStar1_10"), "1:1");

    // Every write is refused from here on, as on a disk that ran full.
    ASSERT_TRUE(test_support::execOn(start,
                                     "CREATE TRIGGER refuse_insert BEFORE INSERT ON prefs "
                                     "BEGIN SELECT RAISE(ABORT, 'full'); END; "
                                     "CREATE TRIGGER refuse_update BEFORE UPDATE ON prefs "
                                     "BEGIN SELECT RAISE(ABORT, 'full'); END;"));
    // The triggers are part of the file, so it opens and reads as usual, and only inserts and
    // updates of prefs fail.
    ASSERT_TRUE(engine::Preferences::open(start));
    SongLayer* list = openList("homepage");
    SongReward* first = &live(live(header(*list)).showRewardLst[0]);
    ASSERT_TRUE(first->_isCanClick);
    first->OnClick();
    // Reads after the refused claim must give the old values, so no diamonds may linger in memory
    // without being stored.
    EXPECT_EQ(GameData::getMyDiamond(), 0);
    EXPECT_EQ(GameData::getChapterStarState(1, 10), 0);
    EXPECT_EQ(analytics->count("gain_diamond"), 0);
    EXPECT_EQ(RewardLayer::Instance(), nullptr);
    EXPECT_TRUE(first->_isCanClick) << "the milestone stays on offer";
    // The store is closed while the triggers are dropped over another connection. The same slot is
    // then tapped without reopening the list, which shows that the failed claim left it usable.
    engine::Preferences::close();
    ASSERT_TRUE(test_support::execOn(start, "DROP TRIGGER refuse_insert; DROP TRIGGER refuse_update;"));
    ASSERT_TRUE(engine::Preferences::open(start));
    first->OnClick();
    EXPECT_EQ(GameData::getMyDiamond(), 20);
    EXPECT_EQ(GameData::getChapterStarState(1, 10), 1);
    // One event for two taps: the refused claim was not counted.
    EXPECT_EQ(analytics->count("gain_diamond"), 1);
    EXPECT_NE(RewardLayer::Instance(), nullptr);
}

}  // namespace
}  // namespace arcroll::testing
