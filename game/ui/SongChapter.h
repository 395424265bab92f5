#pragma once

#include <vector>

#include "engine/scene/MessageBus.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/data/CatalogueRows.h"

namespace arcroll {

// One star milestone of the chapter header: its threshold, a claimed and an
// unclaimed look, and a tap that claims its reward once the stars are there.
class SongReward : public engine::Component {
public:
    engine::Ref<engine::ui::Text> txt_star;
    engine::Ref<engine::GameObject> obj_open;
    engine::Ref<engine::GameObject> obj_close;
    engine::Ref<engine::ui::Button> btn_reward;
    ChapterData _chapterData;
    bool _isCanClick = false;
    bool _isEnough = false;

    // Shows milestone `data` for a player holding `curStar` stars.
    void Init(const ChapterData& data, int curStar);
    // Label, colour and look for `curStar`.
    void RefreshShow(int curStar);
    // The tap: claim, or "Not Enough Stars".
    void OnClick();

protected:
    void awake() override;

private:
    void bind();
    bool bound_ = false;
};

// The chapter header of the song list: the player's stars against every star
// to be had, and a row of five milestones that turns to the next page once
// each of its milestones is claimed.
class SongChapter : public engine::ui::ListCell {
public:
    engine::Ref<engine::ui::Image> sliced;
    engine::Ref<engine::ui::Image> Anisliced;
    engine::Ref<engine::ui::Text> progressTxt;
    // The page turn: the shown row slides out while the next page slides in.
    engine::Ref<engine::Transform> ani;
    std::vector<engine::Ref<SongReward>> showRewardLst;
    std::vector<engine::Ref<SongReward>> aniRewardLst;
    engine::Ref<engine::Transform> showRewardRoot;
    engine::Ref<engine::Transform> aniRewardRoot;
    float pageTurnDistance = 720.0f;

    int curMinIndex = -1;
    bool isPlayAni = false;
    std::vector<ChapterData> list;
    int curStar = 0;
    int allStar = 0;
    int reachIndex = 0;

    // Reads the milestones and stars, picks the page without animation and shows it.
    void Init();
    // Label, shown row and bar.
    void RefreshShow();
    // Picks the page; a changed page outside initialisation marks a page turn.
    void ChoosePage(bool isInit);
    // Fills a row from milestone `minIndex`; with `isSetReachIndex` also finds reachIndex.
    void RefreshReward(const std::vector<engine::Ref<SongReward>>& rewardList, int minIndex,
                       bool isSetReachIndex);
    // After the reward popup closed: refresh, and turn the page when it changed.
    void OnRewardLayerClose();

    static void registerComponent();

protected:
    void awake() override;
    void onDestroy() override;

private:
    void reload();
    float barFill() const;
    engine::Task pageTurn();
    glm::vec3 initShowRootPos{0.0f};
    glm::vec3 initAniRootPos{0.0f};
    engine::ListenerToken listener_ = 0;
};

}  // namespace arcroll
