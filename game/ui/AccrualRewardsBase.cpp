/*
 * Runs a paged row of milestone tiles and its progress bar. InitAccrualRewards loads the data
 * through the virtual hooks, chooses the page and draws it. A tile's claim sets a flag through
 * SetRewardState, and the closing reward popup then brings control back over the message bus to
 * OnRewardLayerClose, which redraws and may turn the page. Drawing the tiles also stores
 * reachIndex, which the bar's fill depends on, so tiles are refreshed before the bar.
 */
#include "game/ui/AccrualRewardsBase.h"
#include "game/ui/PageTurn.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Format.h"
#include "game/data/EMessageType.h"
#include "game/data/GameData.h"

namespace arcroll {

void AccrualRewardsBase::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<AccrualRewardsBase>("AccrualRewardsBase")
        .field("sliced", &AccrualRewardsBase::sliced)
        .field("Anisliced", &AccrualRewardsBase::Anisliced)
        .field("progressTxt", &AccrualRewardsBase::progressTxt)
        .field("accrualRewardLst", &AccrualRewardsBase::accrualRewardLst)
        .field("aniAccrualRewardLst", &AccrualRewardsBase::aniAccrualRewardLst)
        .field("showRewardRoot", &AccrualRewardsBase::showRewardRoot)
        .field("aniRewardRoot", &AccrualRewardsBase::aniRewardRoot)
        .field("pageTurnDistance", &AccrualRewardsBase::pageTurnDistance);
}

void AccrualRewardsBase::awake() {
    // The page size is the number of tiles wired to the row, so awake has to run before
    // InitAccrualRewards; at 0 ChoosePage leaves the page alone.
    reachMaxCnt = static_cast<int>(accrualRewardLst.size());
    if (auto* root = showRewardRoot.get()) {
        // The resting places of both tile sets are kept here because the page turn moves the roots
        // and is given these positions.
        initShowRootPos = root->localPosition();
    }
    if (auto* root = aniRewardRoot.get()) {
        initAniRootPos = root->localPosition();
    }
    engine::Ref<AccrualRewardsBase> self(this);
    listener_ =
        engine::MessageBus::shared().addListener(EMessageType::RewardLayerClose, [self](const std::any&) {
            if (AccrualRewardsBase* me = self.get()) {
                me->OnRewardLayerClose();
            }
        });
}

void AccrualRewardsBase::onDestroy() {
    engine::MessageBus::shared().removeListener(listener_);
}

bool AccrualRewardsBase::GetRewardState(int accrualValue) {
    // Only a stored 1 counts as claimed. The flag is found by localDataPath and the milestone's
    // total together, so variants with different paths keep separate claims.
    return GameData::GetAccrualValueState(localDataPath, {accrualValue}) == 1;
}

void AccrualRewardsBase::SetRewardState(int accrualValue, int state) {
    GameData::ChangeAccrualValueState(localDataPath, {accrualValue}, state);
}

void AccrualRewardsBase::RefreshTextShow() {
    if (auto* label = progressTxt.get()) {
        label->setText(engine::text::formatText("{0}/{1}", curAccrual, allAccrual));
    }
}

void AccrualRewardsBase::InitAccrualRewards() {
    // The order matters: ChoosePage needs both the list from InitData and the progress from
    // RefreshData, and RefreshShow draws the page it picked.
    InitData();
    RefreshData();
    ChoosePage();
    RefreshShow();
}

void AccrualRewardsBase::ChoosePage() {
    if (reachMaxCnt <= 0) {
        return;
    }
    const int start = AccrualMilestones::ChoosePage(list, curAccrual, reachMaxCnt,
                                                    [this](int value) { return GetRewardState(value); });
    // Only a changed start makes a turn due: moving from 0 to 5 does, while a claim that leaves
    // the start at 0 does not.
    if (start != curMinIndex) {
        curMinIndex = start;
        isPlayAni = true;
    }
}

void AccrualRewardsBase::RefreshReward(const std::vector<engine::Ref<AccrualRewardItem>>& rewardList,
                                       int minIndex, bool isSetReachIndex) {
    if (isSetReachIndex) {
        reachIndex =
            AccrualMilestones::ReachIndex(list, minIndex, static_cast<int>(rewardList.size()), curAccrual);
    }
    // Counts down with an unsigned index: the test runs before the decrement, so three tiles give
    // 2, 1, 0 and an empty row ends at once without wrapping.
    for (std::size_t k = rewardList.size(); k-- > 0;) {
        AccrualRewardItem* tile = rewardList[k].get();
        const std::size_t index = static_cast<std::size_t>(minIndex) + k;
        if (!tile) {
            continue;
        }
        // A row shorter than a page leaves the tiles past its end hidden.
        tile->gameObject()->setActive(index < list.size());
        // Tile k shows milestone minIndex + k, so on a page starting at 5 the tile at index 2
        // shows list[7].
        if (index < list.size()) {
            tile->Init(this, list[index], curAccrual);
        }
    }
}

float AccrualRewardsBase::barFill() const {
    return AccrualMilestones::BarFill(list, curMinIndex, reachIndex, curAccrual, reachMaxCnt, firstFill);
}

void AccrualRewardsBase::RefreshShow() {
    RefreshTextShow();
    if (auto* bar = sliced.get()) {
        bar->setFillAmount(1.0f);
    }
    RefreshReward(accrualRewardLst, curMinIndex, true);
    if (auto* bar = sliced.get()) {
        // The fill is worked out only now, because RefreshReward has just updated the reachIndex
        // that barFill reads.
        bar->setFillAmount(barFill());
    }
}

void AccrualRewardsBase::OnRewardLayerClose() {
    RefreshData();
    // Redraws before ChoosePage moves curMinIndex, so the visible tiles show the new claim on the
    // old page, which is the one that slides out.
    RefreshShow();
    ChoosePage();
    if (!isPlayAni) {
        return;
    }
    isPlayAni = false;
    // Fills the second tile set with the new page and moves reachIndex to it, so the barFill call
    // below describes the incoming page.
    RefreshReward(aniAccrualRewardLst, curMinIndex, true);
    if (auto* bar = Anisliced.get()) {
        bar->setFillAmount(barFill());
    }
    startTask(PageTurn());
}

engine::Task AccrualRewardsBase::PageTurn() {
    // The slide is handed RefreshShow as its callback, which puts the page at curMinIndex on the
    // normal tiles and bar.
    return PageTurnSlide(showRewardRoot, aniRewardRoot, initShowRootPos, initAniRootPos, pageTurnDistance,
                         [this] { RefreshShow(); });
}

}  // namespace arcroll
