/*
 * Opens the results screen over a made-up run and checks what it stores, shows, plays and reports.
 * The run reaches the screen through SetRunSource, which has to be set before the layer is shown.
 * Stars, diamonds and keys are settled as the screen opens; the timed show follows, with the
 * stars, the reward popup, the diamond flight and then the buttons. The tests step the game clock
 * frame by frame and look objects up by scene path, so their times are tied to the show's schedule
 * and their paths to the templates.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "MenuHarness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/data/EMessageType.h"
#include "game/ui/RewardLayer.h"
#include "game/ui/SongItem.h"
#include "game/ui/SongLayer.h"
#include "tests/support/Live.h"

namespace arcroll::testing {
namespace {

constexpr const char* kScreen = "Canvas/SafeArea/GameOverLayer(Clone)";

// Builds a finished or failed run. The lookup is tested before it is dereferenced, so an id
// without a table row gets default song data.
RunResult runOf(int songId, int stars, int diamonds, bool isEnd = true) {
    RunResult run;
    run.songListData = SongListEntity::getInstance().getDataBySongId(songId)
                           ? *SongListEntity::getInstance().getDataBySongId(songId)
                           : SongListData{};
    run.score = 4321;
    run.getStarCount = stars;
    run.getDiamondCount = diamonds;
    run.isEnd = isEnd;
    // Three quarters of the song, which makes the reported percentage 75.
    run.musicPlayTime = 45.0f;
    run.endTime = 60.0f;
    run.isGuideSong = songId == 1001;
    return run;
}

class ResultsScreen : public MenuScene {
protected:
    GameOverLayer* open(const RunResult& run) {
        // The lambda holds its own copy, so the source stays valid after the caller's temporary
        // run is gone.
        GameOverLayer::SetRunSource([run] { return run; });
        LayerBase* base = LayerManager::ShowLayer(Consts::Layer::GameOverLayer);
        return base ? base->gameObject()->getComponent<GameOverLayer>() : nullptr;
    }
    // A missing object or label gives a marker text, so a comparison fails with a readable message
    // and not a crash.
    static std::string text(const std::string& path) {
        engine::GameObject* o = find(path);
        auto* t = o ? o->getComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : std::string("<missing>");
    }
    // Runs until `path` is active or `seconds` pass; the game time it became active, if it did.
    std::optional<double> runUntilActive(const std::string& path, double seconds) {
        // The path is tested before each frame, so one that is already active returns without
        // advancing the clock.
        const double end = now() + seconds;
        while (now() < end) {
            if (active(path)) {
                return now();
            }
            run();
        }
        // Covers a path that became active in the very last frame.
        return active(path) ? std::optional<double>(now()) : std::nullopt;
    }
    static bool rewardOpen() { return RewardLayer::Instance() != nullptr; }
};

TEST_F(ResultsScreen, SettlesStarsExperienceAndDiamonds) {
    storeStars(1002, 1);
    GameData::changeMyDiamond(50);
    ASSERT_NE(open(runOf(1002, 3, 5)), nullptr);
    run(2);
    EXPECT_EQ(GameData::getLocalSongData(1002)->starNum, 3);
    // Three stars at 10 each, less 8 for the star already held, give 22.
    EXPECT_EQ(GameData::getMyExp(), 22);
    // The run's 5 and the bonus of 100 for a new three-star best are added to the 50 held before.
    EXPECT_EQ(GameData::getMyDiamond(), 50 + 5 + 100);
    EXPECT_EQ(text(std::string(kScreen) + "/info/diamond/text"), "+105");
    // The counter shows the whole balance two frames after opening, long before any icon flies.
    EXPECT_EQ(text(std::string(kScreen) + "/top/diamond/text"), "155");
    EXPECT_EQ(text(std::string(kScreen) + "/info/text_songName"), "Alpha");
    EXPECT_EQ(text(std::string(kScreen) + "/info/text_score"), "4321");
    const auto* entered = analytics->last("enter_overpage");
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(std::get<int>(entered->at(1).second), 75);  // percent = 45 / 60
    EXPECT_EQ(analytics->count("nu_enter_overpage"), 1);
    EXPECT_EQ(GameData::ShowGameOverLayerCount(), 1);
    // The fallback of 1 differs from the expected 0, so this passes only if the value was really
    // stored.
    EXPECT_EQ(engine::Preferences::getInt("isFirstEnter", 1), 0);
}

// Two stars over a best of two pay the repeat rate, 2 x 2 = 4 experience, and no bonus. The run
// has isEnd false, and the failure sound plays once despite its two stars.
TEST_F(ResultsScreen, ANoBetterRunKeepsTheBestAndAFailedRunSoundsSo) {
    storeStars(1004, 2);
    ASSERT_NE(open(runOf(1004, 2, 0, false)), nullptr);
    run(2);
    EXPECT_EQ(GameData::getLocalSongData(1004)->starNum, 2);
    EXPECT_EQ(GameData::getMyExp(), 4);
    EXPECT_EQ(GameData::getMyDiamond(), 0);
    EXPECT_EQ(text(std::string(kScreen) + "/info/diamond/text"), "+0");
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "settlement_failed"), 1);
}

TEST_F(ResultsScreen, ThreeStarShowRunsOnScaledTime) {
    ASSERT_NE(open(runOf(1002, 3, 5)), nullptr);
    const double opened = now();
    const std::string s = kScreen;
    std::map<std::string, double> at;
    const std::vector<std::string> watched = {s + "/stars/slot1/star",  s + "/stars/slot2/star",
                                              s + "/stars/slot3/star",  s + "/stars/slot1/shine",
                                              s + "/stars/slot3/shine", s + "/huanhu"};
    std::optional<double> popup;
    // Runs past the last step, due at 6.0 s, with half a second to spare.
    while (now() - opened < 6.5) {
        run();
        for (const auto& path : watched) {
            // Keeps only the first time each path is seen active; later frames must not overwrite
            // it.
            if (!at.count(path) && active(path)) {
                at[path] = now() - opened;
            }
        }
        if (!popup && rewardOpen()) {
            popup = now() - opened;
        }
    }
    // A step is noticed only after a whole frame has run, so two frames of delay are allowed, plus
    // a little for rounding.
    const double frame = 2 * kMenuStep + 1e-6;
    // Stars come 0.5 s apart from 1.5 s, the shines together 0.2 s after the third, the popup at
    // 4.0 s and huanhu at 6.0 s. A path that never became active reads as 0 from the map and so
    // fails its check.
    EXPECT_NEAR(at[s + "/stars/slot1/star"], 1.5, frame);
    EXPECT_NEAR(at[s + "/stars/slot2/star"], 2.0, frame);
    EXPECT_NEAR(at[s + "/stars/slot3/star"], 2.5, frame);
    EXPECT_NEAR(at[s + "/stars/slot1/shine"], 2.7, frame);
    EXPECT_NEAR(at[s + "/stars/slot3/shine"], 2.7, frame);
    ASSERT_TRUE(popup.has_value());
    EXPECT_NEAR(*popup, 4.0, frame);
    EXPECT_NEAR(at[s + "/huanhu"], 6.0, frame);
    for (const char* effect : {"star1", "star2", "star3", "cheer", "rewardpopup"}) {
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), effect), 1) << effect;
    }
    // The buttons wait for the popup.
    EXPECT_FALSE(active(s + "/bottonRoot"));
    // The popup shows one sum: 5 from the run and the bonus of 100.
    EXPECT_EQ(text("Canvas_High/RewardLayer(Clone)/panel/rewardRoot/rewardItem(Clone)/text_desc"), "+105");
}

TEST_F(ResultsScreen, TheShowFollowsTheGameClock) {
    // At half speed the first star takes twice the frames.
    engine::Time::setTimeScale(0.5f);
    ASSERT_NE(open(runOf(1002, 1, 0)), nullptr);
    int frames = 0;
    // The frame cap ends the loop if the star never comes.
    while (!active(std::string(kScreen) + "/stars/slot1/star") && frames < 600) {
        run();
        ++frames;
    }
    // The time scale is global, so it goes back to normal before the check.
    engine::Time::setTimeScale(1.0f);
    // Frames are counted in unscaled steps: 1.5 s of game time at half speed is 3.0 s of frames.
    EXPECT_NEAR(frames * kMenuStep, 3.0, 3 * kMenuStep);
}

TEST_F(ResultsScreen, DiamondsFlyIntoTheCounterAfterThePopupThenTheButtonsOpen) {
    GameOverLayer* screen = open(runOf(1002, 1, 3));
    ASSERT_NE(screen, nullptr);
    // With one star the popup is due by 3.0 s; the extra 0.1 s absorbs frame rounding.
    runSeconds(1.0 + 0.7 + 1.3 + 0.1);
    ASSERT_TRUE(rewardOpen());
    runSeconds(2.1);  // the close button shows after two seconds
    ASSERT_TRUE(active("Canvas_High/RewardLayer(Clone)/panel/btn_close"));
    const glm::vec3 counter = find(std::string(kScreen) + "/top/diamond/text")->transform()->position();
    // Closing the popup is what starts the flight.
    RewardLayer::Instance()->onClickClose();
    run(2);
    EXPECT_FALSE(rewardOpen());
    const std::string panel = std::string(kScreen) + "/info/diamond/";
    EXPECT_TRUE(active(panel + "img1"));
    EXPECT_FALSE(active(panel + "img8"));  // leaves 0.7 s after the first
    // Long enough for the eighth icon to have left and for the first to have landed and been
    // destroyed.
    runSeconds(0.8);
    EXPECT_TRUE(active(panel + "img8"));
    EXPECT_EQ(find(panel + "img1"), nullptr);  // landed and gone
    engine::GameObject* last = find(panel + "img8");
    ASSERT_NE(last, nullptr);
    // The icon is caught somewhere in mid-flight, so its turn and scale are checked as ranges, 0
    // to 45 degrees and 1 to 1.3, with a small margin for float error.
    const float z = last->transform()->localEulerZ();
    EXPECT_GE(z, -0.01f);
    EXPECT_LE(z, 45.01f);
    const float scale = last->transform()->localScale().x;
    EXPECT_GE(scale, 0.999f);
    EXPECT_LE(scale, 1.301f);
    // The buttons stay hidden while an icon is still in the air.
    EXPECT_FALSE(active(std::string(kScreen) + "/bottonRoot"));
    runSeconds(0.8);
    EXPECT_EQ(find(panel + "img8"), nullptr);
    EXPECT_TRUE(active(std::string(kScreen) + "/bottonRoot"));
    (void)counter;
    // The buttons become visible before they can be pressed: the group over the whole screen still
    // blocks input here and opens within the next 1.3 s.
    auto* gate = find(kScreen)->getComponent<engine::ui::CanvasGroup>();
    ASSERT_NE(gate, nullptr);
    EXPECT_FALSE(gate->interactable);
    runSeconds(1.3);
    EXPECT_TRUE(gate->interactable);
}

TEST_F(ResultsScreen, NoStarsNoDiamondsGoesStraightToTheButtons) {
    ASSERT_NE(open(runOf(1002, 0, 0)), nullptr);
    auto appeared = runUntilActive(std::string(kScreen) + "/bottonRoot", 3.0);
    ASSERT_TRUE(appeared.has_value());
    // The helper returns the clock itself, not the time since opening, so this relies on the clock
    // being near zero when the screen opens. With nothing to show, the buttons come after 1.0 s.
    EXPECT_NEAR(*appeared, 1.0, 3 * kMenuStep);
    EXPECT_FALSE(rewardOpen());
    EXPECT_EQ(GameData::getMyExp(), 0);
}

TEST_F(ResultsScreen, ClosingDuringTheShowStopsEveryPendingStep) {
    GameOverLayer* screen = open(runOf(1002, 3, 5));
    ASSERT_NE(screen, nullptr);
    // Stops between the first star at 1.5 s and the second at 2.0 s, so later steps are still
    // pending.
    runSeconds(1.6);
    EXPECT_TRUE(active(std::string(kScreen) + "/stars/slot1/star"));
    screen->onClickNext();
    screen->onClickNext();  // a second press is ignored
    ASSERT_EQ(enter->entered.size(), 1u);
    EXPECT_EQ(enter->entered[0], (std::pair<int, std::string>{1003, "settlement_next"}));
    // Takes the clock past 7 s, beyond the last step of the show, so a timer that outlived the
    // screen would show up in the checks below.
    runSeconds(6.0);
    EXPECT_EQ(find(kScreen), nullptr);
    EXPECT_FALSE(rewardOpen());
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "star2"), 0);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "cheer"), 0);
    const auto* next = analytics->last("click_overpage_next");
    ASSERT_NE(next, nullptr);
    // The event names the song being entered, 1003, not the one just played.
    EXPECT_EQ(std::get<std::string>(next->at(0).second), "Bravo");
}

TEST_F(ResultsScreen, NextAfterTheLastAndAfterTheGuideSong) {
    GameOverLayer* last = open(runOf(1005, 0, 0));
    ASSERT_NE(last, nullptr);
    run(2);
    // The last row wraps around to the first song of the table.
    EXPECT_EQ(last->nextSongData->id, 1002);
    ASSERT_NE(last->guideNote.get(), nullptr);
    EXPECT_FALSE(live(last->guideNote).activeSelf());
    // The first screen has to be gone before the second opens, since both would have the same path
    // and instance.
    last->onClickNext();
    run(2);
    GameOverLayer* guide = open(runOf(1001, 0, 0));
    ASSERT_NE(guide, nullptr);
    run(2);
    // The guide song leads to 1003, not 1002, the same result ChooseNextSong gives for 1001.
    EXPECT_EQ(guide->nextSongData->id, 1003);
    ASSERT_NE(guide->effect_next.get(), nullptr);
    EXPECT_TRUE(live(guide->effect_next).activeSelf());
    // The guide's stars stay out of the totals; the screen says so.
    ASSERT_NE(guide->guideNote.get(), nullptr);
    EXPECT_TRUE(live(guide->guideNote).activeSelf());
}

TEST_F(ResultsScreen, ReplayTracksBothStreams) {
    // Records events in memory, so the test can read exactly what the second stream was sent.
    struct Firebase : IFirebaseEvents {
        std::vector<std::pair<std::string, AnalyticProperties>> events;
        void logEvent(const std::string& n, const AnalyticProperties& p) override {
            events.emplace_back(n, p);
        }
    };
    auto firebase = std::make_shared<Firebase>();
    AnalyticHelper::SetFirebase(firebase);
    GameOverLayer* screen = open(runOf(1004, 0, 0));
    run(2);
    screen->onClickReplay();
    run(1);
    // The helper is static, so the recorder is taken out before the checks, where a failed
    // assertion could return early. The test's own pointer keeps the events readable.
    AnalyticHelper::ResetForTests();
    EXPECT_TRUE(GameData::IsReplay);
    ASSERT_EQ(enter->entered.size(), 1u);
    EXPECT_EQ(enter->entered[0], (std::pair<int, std::string>{1004, "settlement_replay"}));
    EXPECT_EQ(analytics->count("click_overpage_replay"), 1);
    ASSERT_EQ(firebase->events.size(), 1u);
    EXPECT_EQ(firebase->events[0].first, "click_replay");
    const AnalyticProperties expected = {{"song_id", 1004}, {"u", 0}};
    EXPECT_EQ(firebase->events[0].second, expected);
    EXPECT_EQ(find(kScreen), nullptr);
}

// The packaged resources with the real rating prompt.
using ResultsWithRatingPrompt = ResultsScreen;

// The packaged resources without the rating prompt's template.
class ResultsWithoutRatingPrompt : public ResultsScreen {
protected:
    // Works on a full copy of the resources, so removing the template leaves the packaged files
    // alone. The cache is cleared after the root changes, because a template loaded earlier could
    // still be served from it.
    void SetUp() override {
        ResultsScreen::SetUp();
        root_ = dir_ / "Resources";
        std::filesystem::copy(std::string(ARCROLL_ASSETS_DIR) + "/Resources", root_,
                              std::filesystem::copy_options::recursive);
        std::filesystem::remove(root_ / "Prefabs/Layers/RateLayer.json");
        engine::Resources::setRoot(root_);
        engine::Resources::clearCache();
    }
    // The resource root is shared by all tests in the process, so the packaged one is put back and
    // the copy's templates are dropped.
    void TearDown() override {
        engine::Resources::setRoot(std::string(ARCROLL_ASSETS_DIR) + "/Resources");
        engine::Resources::clearCache();
        ResultsScreen::TearDown();
    }
    std::filesystem::path root_;
};

TEST_F(ResultsWithRatingPrompt, TheSecondThreeStarRunAsksOnceAndTheShowWaitsForIt) {
    GameData::SetIsShowRate(true);
    // One three-star run is already counted, so the run opened next is the second.
    GameData::SetlocalThreeStarCnt(1);
    ASSERT_NE(open(runOf(1002, 3, 0)), nullptr);
    EXPECT_NE(find("Canvas_High/RateLayer(Clone)"), nullptr);
    // Twice the usual 1.5 s wait for the first star; that it is still hidden shows the show is
    // held by the prompt.
    runSeconds(3.0);
    // Showing the prompt clears the flag, so the player is not asked again.
    EXPECT_FALSE(GameData::IsShowRate());
    EXPECT_FALSE(active(std::string(kScreen) + "/stars/slot1/star"));
    find("Canvas_High/RateLayer(Clone)/panel/closeBtn")->getComponent<engine::ui::Button>()->press();
    run();
    EXPECT_EQ(find("Canvas_High/RateLayer(Clone)"), nullptr);
    auto first = runUntilActive(std::string(kScreen) + "/stars/slot1/star", 3.0);
    ASSERT_TRUE(first.has_value());
    // A second close (the prompt opened from the settings) does not replay the show.
    engine::MessageBus::shared().send(EMessageType::RateLayerClose);
    runSeconds(4.0);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "star1"), 1);
    EXPECT_EQ(GameData::localThreeStarCnt(), 2);
}

TEST_F(ResultsWithRatingPrompt, OnlyTheSecondThreeStarRunAsks) {
    GameData::SetIsShowRate(true);
    // Starting counts of 0 and 2 make this the first and the third three-star run, on either side
    // of the one that asks.
    for (int runs : {0, 2}) {
        GameData::SetlocalThreeStarCnt(runs);
        // Going back closes the screen, so the next pass opens a fresh one.
        open(runOf(1002, 3, 0))->onClickBack();
        run(2);
        EXPECT_EQ(find("Canvas_High/RateLayer(Clone)"), nullptr) << runs;
        EXPECT_TRUE(GameData::IsShowRate());
    }
}

TEST_F(ResultsWithoutRatingPrompt, WithoutAPromptTemplateTheShowKeepsItsSchedule) {
    GameData::SetIsShowRate(true);
    GameData::SetlocalThreeStarCnt(1);
    ASSERT_NE(open(runOf(1002, 3, 0)), nullptr);
    auto first = runUntilActive(std::string(kScreen) + "/stars/slot1/star", 2.0);
    ASSERT_TRUE(first.has_value());
    // The same 1.5 s as a run with no prompt due: the show must not wait for a close message that
    // nothing would send.
    EXPECT_NEAR(*first, 1.5, 3 * kMenuStep);
    EXPECT_TRUE(GameData::IsShowRate());  // not shown, so still to be asked
}

TEST_F(ResultsScreen, TheRunsKeyIsStoredWithTheSettlementNotAfterTheShow) {
    // Stored with the stars and diamonds, so quitting during the show cannot lose it.
    GameData::SetKeyCnt(2);
    RunResult run = runOf(1002, 0, 0);
    run.mIsGetKey = true;
    ASSERT_NE(open(run), nullptr);
    // Read straight after opening, before any frame has run, so only the settlement can have added
    // the key: 2 + 1 = 3.
    EXPECT_EQ(GameData::KeyCnt(), 3);
    runSeconds(1.0 + 0.5);
    EXPECT_TRUE(active(std::string(kScreen) + "/bottonRoot"));
    // Read again once the buttons are up, to show that the end of the show does not add the key a
    // second time.
    EXPECT_EQ(GameData::KeyCnt(), 3);
}

TEST_F(ResultsScreen, TheEmbeddedListPutsLockedSongsFirstAndTheNewBestShowsInIt) {
    storeStars(1002, 0);
    ASSERT_NE(open(runOf(1002, 2, 0)), nullptr);
    run(3);
    auto* list = GameOverLayer::Instance()->songLayer.get();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->curFrom, "settlement_play");
    std::vector<int> ids;
    // The order is compared from index 1; the first entry of the list is left out.
    for (std::size_t i = 1; i < list->_data.size(); ++i) {
        ids.push_back(list->_data[i].song.id);
    }
    // Bravo and Delta are locked; Alpha and Charlie unlocked.
    EXPECT_EQ(ids, (std::vector<int>{1003, 1005, 1004, 1002}));
    engine::GameObject* alpha =
        find(std::string(kScreen) + "/songListContent/SongLayer(Clone)/scroll/content/1002");
    ASSERT_NE(alpha, nullptr);
    auto* item = alpha->getComponent<SongItem>();
    // Two stars were just settled over a stored zero, so the second image has the earned sprite
    // and the third does not. The list must therefore read the best after the settlement has
    // written it.
    EXPECT_EQ(live(item->starImgLst[1]).sprite, "star2");
    EXPECT_EQ(live(item->starImgLst[2]).sprite, "star1");
}

}  // namespace
}  // namespace arcroll::testing
