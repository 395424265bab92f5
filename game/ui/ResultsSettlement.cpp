/*
 * Turns an ended run into stored progress inside one transaction and returns the figures to show.
 * Old values are read before the writes that replace them: the results count before its increment,
 * the stored best before the new one.
 */
#include "game/ui/ResultsSettlement.h"

#include "engine/storage/Preferences.h"
#include "game/data/GameData.h"

namespace arcroll {

RunSettlement SettleRun(const RunResult& run, const std::function<bool()>& openRatingPrompt) {
    RunSettlement out;
    engine::Preferences::Transaction tx;
    if (engine::Preferences::getInt("isFirstEnter", 1) == 1) {
        engine::Preferences::setInt("isFirstEnter", 0);
    }
    const int stars = run.getStarCount;
    if (stars == 3) {
        const int threeStarRuns = GameData::localThreeStarCnt() + 1;
        GameData::SetlocalThreeStarCnt(threeStarRuns);
        // The prompt callback comes last, so it runs only when the other conditions hold, and the
        // flag is cleared only if it reports an opened prompt.
        if (threeStarRuns == 2 && GameData::IsShowRate() && openRatingPrompt && openRatingPrompt()) {
            GameData::SetIsShowRate(false);
            out.ratingPromptOpened = true;
        }
    }
    const int shown = GameData::ShowGameOverLayerCount();
    out.firstResults = shown <= 0;
    GameData::SetShowGameOverLayerCount(shown + 1);

    const LocalSongData stored = GameData::getLocalSongData(run.songListData);
    out.stars = SettleStars(stars, stored.starNum);
    if (out.stars.experience > 0) {
        GameData::changeMyExp(out.stars.experience);
    }
    out.diamonds = run.getDiamondCount;
    if (out.stars.newBest) {
        // Only the stars change; the unlock state and best score are copied from the stored
        // record.
        GameData::setLocalSongData(run.songListData.id,
                                   LocalSongData(stored.id, stored.isUnlock, stars, stored.bestScore));
        out.diamonds += out.stars.bonusDiamonds;
    }
    // A run with 40 diamonds and a first three-star best adds 140.
    GameData::changeMyDiamond(out.diamonds, "pass_reward");
    // Stored with the rest, so a kill during the show cannot lose it; the key
    // popup still waits for the end of the show.
    if (run.mIsGetKey) {
        GameData::SetKeyCnt(GameData::KeyCnt() + 1);
    }
    out.committed = tx.commit();
    return out;
}

}  // namespace arcroll
