#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace arcroll {

// One reward: a type code and a value, both decimal texts. Rewards are told
// apart by identity (the shared object), never by content.
struct typeRewardInfo {
    std::string type;
    std::string value;
    bool isBigReward = false;

    typeRewardInfo(std::string type_, std::string value_, bool isBigReward_)
        : type(std::move(type_)), value(std::move(value_)), isBigReward(isBigReward_) {}
};

// The interval [minValue, maxValue) of one child on a node's cumulative weight line.
struct Section {
    float minValue = 0;
    float maxValue = 0;
};

// A node of a weighted random tree: a leaf holds one reward, an inner node
// holds children with one weight each. Drawing and removal live with the
// reward pools (RewardPool.cpp).
class RandomPool {
public:
    // A leaf holding `randomValue`.
    explicit RandomPool(std::shared_ptr<typeRewardInfo> randomValue) : _randomValue(std::move(randomValue)) {
        Init();
    }
    // An inner node; `weights` and `randomItems` have the same length.
    RandomPool(std::vector<float> weights, std::vector<std::shared_ptr<RandomPool>> randomItems)
        : _randomItems(std::move(randomItems)), _weights(std::move(weights)) {
        Init();
    }

    // Lays the children's sections out on the weight line, in order.
    void Init() {
        _sections.clear();
        if (!_randomItems) {
            return;
        }
        float total = totalValue;
        for (std::size_t i = 0; i < _randomItems->size() && i < _weights.size(); ++i) {
            _sections[static_cast<int>(i)] = Section{total, total + _weights[i]};
            total += _weights[i];
        }
        totalValue = total;
    }
    // True when the node holds neither a reward nor children.
    bool IsDestroy() const { return !_randomValue && !_randomItems; }
    // Walks down by weight to a leaf and returns its reward. A node whose draw
    // matches no section (an empty or all-zero node) answers null.
    std::shared_ptr<typeRewardInfo> Random() const;
    // Removes the leaf holding `info` (the same object) from this subtree; true if found.
    bool RemoveReward(const std::shared_ptr<typeRewardInfo>& info);

    std::shared_ptr<typeRewardInfo> _randomValue;
    std::optional<std::vector<std::shared_ptr<RandomPool>>> _randomItems;
    std::vector<float> _weights;
    std::map<int, Section> _sections;
    float totalValue = 0;
};

// One entry of a drawing pool: its rewards and, optionally, its probability
// per draw count (weights[k] applies after k earlier draws).
struct typeRewardPoolInfo {
    std::shared_ptr<RandomPool> items;
    std::optional<std::vector<float>> weights;
};

}  // namespace arcroll
