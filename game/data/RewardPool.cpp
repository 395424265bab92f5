/*
 * Draws rewards by weight and takes each drawn one out of circulation. RewardPool keeps a
 * probability per entry, puts a temporary root node over the entries' trees for a draw, and lets
 * RandomPool walk down to a leaf. The reward found is then removed by object identity, and the
 * probabilities are recomputed for the next draw. The trees are shared, not copied, so removal
 * also shows to other holders of the same nodes.
 */
#include "game/data/RewardPool.h"

#include <algorithm>

#include "game/data/RandomUtil.h"

namespace arcroll {

std::shared_ptr<typeRewardInfo> RandomPool::Random() const {
    const RandomPool* node = this;
    while (node->_randomItems) {
        // The draw spans the node's own total, so weights act as relative shares and need not add
        // up to 1.
        const float drawn = RandomUtil::getRandomFloat(0.0f, node->totalValue);
        const RandomPool* next = nullptr;
        for (std::size_t i = 0; i < node->_randomItems->size(); ++i) {
            const auto section = node->_sections.find(static_cast<int>(i));
            // Sections are contiguous and tested in order, so the upper bound alone decides: with
            // weights 1 and 3, a draw of 0.5 takes the first child and 1.0 the second, whose
            // section is [1, 4).
            if (section != node->_sections.end() && section->second.maxValue > drawn) {
                next = (*node->_randomItems)[i].get();
                break;
            }
        }
        // A draw equal to the total, or a node of no weight, matches no section.
        if (!next) {
            return nullptr;
        }
        node = next;
    }
    return node->_randomValue;
}

bool RandomPool::RemoveReward(const std::shared_ptr<typeRewardInfo>& info) {
    if (_randomItems) {
        auto& items = *_randomItems;
        for (std::size_t i = items.size(); i-- > 0;) {
            if (!items[i] || !items[i]->RemoveReward(info)) {
                continue;
            }
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < _weights.size()) {
                _weights.erase(_weights.begin() + static_cast<std::ptrdiff_t>(i));
            }
            if (items.empty()) {
                _randomValue.reset();
                _randomItems.reset();
                _weights.clear();
                _sections.clear();
                totalValue = 0;
            } else {
                // The remaining children close up on the weight line.
                totalValue = 0;
                // Init continues from the current totalValue, hence the reset first. Weights 1, 2,
                // 3 without the middle one become [0, 1) and [1, 4).
                Init();
            }
            return true;
        }
        return false;
    }
    if (info && _randomValue == info) {
        _randomValue.reset();
        _weights.clear();
        _sections.clear();
        totalValue = 0;
        return true;
    }
    return false;
}

RewardPool::RewardPool(std::vector<typeRewardPoolInfo> infos) {
    for (auto& info : infos) {
        auto entry = std::make_shared<typeRewardPoolInfo>(std::move(info));
        // The entry's address is its key, which stays valid while the shared pointer is in the
        // list.
        _rewardInfos[entry.get()] = 0.0f;
        _rewardInfoKeys.push_back(std::move(entry));
    }
    RefreshWeight();
}

void RewardPool::RefreshWeight() {
    float rest = 1.0f;
    std::vector<const typeRewardPoolInfo*> shared;
    for (const auto& entry : _rewardInfoKeys) {
        const auto& weights = entry->weights;
        if (weights) {
            const auto c = static_cast<std::size_t>(_getRewardCnt);
            // A schedule shorter than the draws made gives the entry nothing more.
            const float w = c < weights->size() ? (*weights)[c] : 0.0f;
            _rewardInfos[entry.get()] = w;
            rest -= w;
        } else {
            shared.push_back(entry.get());
        }
    }
    // With one scheduled entry at 0.4, two unscheduled ones get 0.3 each. When all entries are
    // scheduled the loop does not run, so nothing is divided by zero.
    for (const auto* entry : shared) {
        _rewardInfos[entry] = rest / static_cast<float>(shared.size());
    }
}

std::vector<float> RewardPool::CurrentWeights() const {
    std::vector<float> out;
    out.reserve(_rewardInfoKeys.size());
    for (const auto& entry : _rewardInfoKeys) {
        out.push_back(_rewardInfos.at(entry.get()));
    }
    return out;
}

std::shared_ptr<typeRewardInfo> RewardPool::GetReward() {
    if (_rewardInfoKeys.empty()) {
        return nullptr;
    }
    // Counted before the draw, but the draw still uses the probabilities of the last
    // RefreshWeight, so the first one runs on weights[0]. A draw that yields null counts too.
    ++_getRewardCnt;
    std::vector<float> weights;
    std::vector<std::shared_ptr<RandomPool>> items;
    for (const auto& entry : _rewardInfoKeys) {
        weights.push_back(_rewardInfos[entry.get()]);
        items.push_back(entry->items);
    }
    const RandomPool draw(std::move(weights), std::move(items));
    std::shared_ptr<typeRewardInfo> reward = draw.Random();
    if (reward) {
        for (std::size_t i = _rewardInfoKeys.size(); i-- > 0;) {
            auto& entry = _rewardInfoKeys[i];
            if (!entry->items || !entry->items->RemoveReward(reward)) {
                continue;
            }
            if (entry->items->IsDestroy()) {
                // The map goes first: `entry` refers into the list and is invalid once its element
                // is erased.
                _rewardInfos.erase(entry.get());
                _rewardInfoKeys.erase(_rewardInfoKeys.begin() + static_cast<std::ptrdiff_t>(i));
            }
            break;
        }
    }
    RefreshWeight();
    return reward;
}

}  // namespace arcroll
