#pragma once

#include <map>
#include <memory>
#include <vector>

#include "game/data/RewardInfo.h"

namespace arcroll {

// Draws rewards without repetition from a list of entries whose probabilities
// follow a schedule by the number of draws made (an entry's weights[k] holds
// for the draw after k earlier draws); entries without weights share what the
// weighted ones leave. The caller must not draw from an exhausted pool.
class RewardPool {
public:
    explicit RewardPool(std::vector<typeRewardPoolInfo> infos);

    // One draw; the reward drawn is removed from the pool. Null once the pool is empty.
    std::shared_ptr<typeRewardInfo> GetReward();

    // The current probability of each live entry, in the order the entries were added.
    std::vector<float> CurrentWeights() const;
    // Live entries.
    std::size_t LiveCount() const { return _rewardInfoKeys.size(); }

    int _getRewardCnt = 0;

private:
    void RefreshWeight();

    // Entries are told apart by identity; the list keeps their order.
    std::vector<std::shared_ptr<typeRewardPoolInfo>> _rewardInfoKeys;
    std::map<const typeRewardPoolInfo*, float> _rewardInfos;
};

}  // namespace arcroll
