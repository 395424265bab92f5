/*
 * Bundles the registerComponent calls of the login reward and key chest classes; a new component
 * of these screens needs its own line here.
 */
#include "game/ui/RewardScreens.h"

#include "game/ui/AccrualLoginRewards.h"
#include "game/ui/DailyLoginLayer.h"
#include "game/ui/KeyCollectLayer.h"

namespace arcroll {

void registerRewardScreens() {
    AccrualRewardItem::registerComponent();
    AccrualRewardsBase::registerComponent();
    AccrualLoginRewards::registerComponent();
    DailyLoginRewardItem::registerComponent();
    DailyLoginLayer::registerComponent();
    KeyCollectLayer::registerComponent();
}

}  // namespace arcroll
