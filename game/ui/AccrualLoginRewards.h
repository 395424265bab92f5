#pragma once

#include <vector>

#include "game/data/TableRows.h"
#include "game/ui/AccrualRewardsBase.h"

namespace arcroll {

// The login bonus row of the daily popup: milestones on the number of daily
// rewards ever claimed, in blocks of ten that repeat the accrual table's days.
class AccrualLoginRewards : public AccrualRewardsBase {
public:
    AccrualLoginRewards() = default;
    AccrualLoginRewards(const AccrualLoginRewards&) = default;

    std::vector<AccrualLoginRewardData> rewardDataLst;
    int minDay = 0;

    void InitData() override;
    void RefreshData() override;
    // The label: the number of daily rewards claimed.
    void RefreshTextShow() override;

    static void registerComponent();
};

}  // namespace arcroll
