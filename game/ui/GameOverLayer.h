#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/scene/MessageBus.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Task.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/data/CatalogueRows.h"
#include "game/gameplay/GameLayer.h"
#include "game/ui/LayerBase.h"
#include "game/ui/ResultsSettlement.h"

namespace arcroll {

class SongLayer;

// The results screen. It settles the run into the player's progress (best
// stars, experience, diamonds, keys), celebrates it (stars one by one, a cheer
// for three, the reward popup, diamonds flying into the counter) and then
// offers replay, the next song, any song of its embedded list, or the main
// screen. It reads the ended run from the level controller's last results.
class GameOverLayer : public LayerBase {
public:
    engine::Ref<engine::ui::Text> text_songName;
    engine::Ref<engine::ui::Text> text_score;
    engine::Ref<engine::Transform> diamondTrans;
    engine::Ref<engine::Transform> songListContent;
    engine::Ref<engine::GameObject> huanhu;
    engine::Ref<engine::Transform> top;
    // The top bar's diamond counter: where the diamonds fly, and what refreshUI rewrites.
    engine::Ref<engine::ui::Text> text_diamond;
    std::vector<engine::Ref<engine::GameObject>> starLst;
    std::vector<engine::Ref<engine::GameObject>> starSaoLst;
    engine::Ref<engine::GameObject> bottonRoot;
    engine::Ref<engine::GameObject> effect_next;
    // Says the guide song's stars stay out of the totals the player sees next.
    engine::Ref<engine::GameObject> guideNote;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;

    engine::Ref<SongLayer> songLayer;
    bool isGuideSong = false;
    SongListData songListData;
    bool isShowEffect = false;
    bool _isShowIntAds = true;
    float starEffectTime = 0.0f;
    float diamondEffectTime = 0.0f;
    bool isCanClickNext = true;
    std::optional<SongListData> nextSongData;

    // The results screen while it exists; null otherwise.
    static GameOverLayer* Instance();
    // Where the ended run is read from: the level controller's last results unless replaced (tests; null:
    // the level controller again).
    static void SetRunSource(std::function<RunResult()> source);

    // The top bar's figures again (the diamonds changed).
    void refreshUI();

    void onClickReplay();
    void onClickNext();
    void onClickBack();
    void onClickSet();

    // The run's diamonds with the new-best bonus, once settled.
    int runDiamonds() const { return run_.getDiamondCount; }
    // What settling the run stored (when the screen was created).
    const RunSettlement& settlement() const { return settlement_; }

    static void registerComponent();

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    // Stores the run in the player's progress, all of it in one transaction.
    void settle();
    // The settled run on the screen: the song list's cell, the diamonds won.
    void showSettlement();
    void chooseNextSong();
    void prepareShow();
    void startShow();
    engine::Task show();
    void flyDiamonds();
    engine::Task ending();
    void closeWithBanner();

    RunResult run_;
    RunSettlement settlement_;
    engine::ListenerToken rewardListener_ = 0;
    engine::ListenerToken rateListener_ = 0;
};

}  // namespace arcroll
