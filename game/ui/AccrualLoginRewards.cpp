/*
 * Feeds the paged reward row with milestones counted in daily reward claims. The base's
 * InitAccrualRewards calls InitData to build the list and then RefreshData to read the claim count
 * as progress; paging and drawing stay in the base.
 */
#include "game/ui/AccrualLoginRewards.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "game/data/GameData.h"
#include "game/data/Tables.h"

namespace arcroll {

void AccrualLoginRewards::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<AccrualLoginRewards>("AccrualLoginRewards")
        .inherits<AccrualRewardsBase>();
}

void AccrualLoginRewards::InitData() {
    // Set before the block start is worked out, because GetRewardState looks up the claim flags
    // under this key.
    localDataPath = "Login{0}";
    rewardDataLst.clear();
    for (const auto& row : AccualLoginDataManager::Instance()->GetAllItem()) {
        rewardDataLst.push_back(*row);
    }
    list.clear();
    firstFill = false;
    const int claims = GameData::DailyLoginDay();
    minDay = AccrualMilestones::LoginBlockStart(claims, [this](int value) { return GetRewardState(value); });
    list = AccrualMilestones::BuildLogin(rewardDataLst, claims, reachMaxCnt, minDay);
}

void AccrualLoginRewards::RefreshData() {
    curAccrual = GameData::DailyLoginDay();
}

void AccrualLoginRewards::RefreshTextShow() {
    if (auto* label = progressTxt.get()) {
        label->setText(std::to_string(curAccrual));
    }
}

}  // namespace arcroll
