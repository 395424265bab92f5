#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/MessageBus.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/AccrualMilestones.h"
#include "game/ui/AccrualRewardItem.h"

namespace arcroll {

// A paged row of milestone tiles over a progress bar. When a claim moves the
// first open milestone to another page, the row turns the page: the shown tiles
// slide out while a second set of tiles, already filled with the new page,
// slides in. Variants supply the milestones and the progress.
class AccrualRewardsBase : public engine::Component {
public:
    AccrualRewardsBase() = default;
    AccrualRewardsBase(const AccrualRewardsBase&) = default;

    engine::Ref<engine::ui::Image> sliced;
    engine::Ref<engine::ui::Image> Anisliced;
    engine::Ref<engine::ui::Text> progressTxt;
    std::vector<engine::Ref<AccrualRewardItem>> accrualRewardLst;
    std::vector<engine::Ref<AccrualRewardItem>> aniAccrualRewardLst;
    engine::Ref<engine::Transform> showRewardRoot;
    engine::Ref<engine::Transform> aniRewardRoot;
    // Canvas units one page slides by.
    float pageTurnDistance = 600.0f;

    glm::vec3 initShowRootPos{0.0f};
    glm::vec3 initAniRootPos{0.0f};
    int curMinIndex = 0;
    bool isPlayAni = false;
    int reachIndex = 0;
    int reachMaxCnt = 0;
    std::string localDataPath;
    std::vector<AccrualRewardData> list;
    int curAccrual = 0;
    int allAccrual = 0;
    bool firstFill = false;

    // Builds the milestones and shows the page of the first open one.
    void InitAccrualRewards();

    // Whether the milestone of `accrualValue` was claimed (the flag under localDataPath).
    virtual bool GetRewardState(int accrualValue);
    virtual void SetRewardState(int accrualValue, int state);
    // The progress label: "{0}/{1}" with the progress and the whole.
    virtual void RefreshTextShow();
    virtual void InitData() {}
    virtual void RefreshData() {}

    // The bar, the label and the shown page at the current progress.
    void RefreshShow();
    // Remembers the page of the first open milestone; a change makes a page turn due.
    void ChoosePage();
    // After a claim's popup closes: refresh, and turn the page when due.
    void OnRewardLayerClose();

    static void registerComponent();

protected:
    void awake() override;
    void onDestroy() override;

private:
    void RefreshReward(const std::vector<engine::Ref<AccrualRewardItem>>& rewardList, int minIndex,
                       bool isSetReachIndex);
    float barFill() const;
    // The "page turn" animation.
    engine::Task PageTurn();

    engine::ListenerToken listener_ = 0;
};

}  // namespace arcroll
