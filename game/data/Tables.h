#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/data/RewardInfo.h"
#include "game/data/TableRows.h"

namespace arcroll {

// The key-chest rewards ("keyReward").
class KeyRewardTable : public TableManager<KeyRewardData, KeyRewardTable> {
public:
    KeyRewardTable() { Reload(); }
    std::string_view TableName() const override { return "keyReward"; }

    // One pool entry per row, in file order: a leaf with the row's reward (big
    // when id is 1) and the weights of `rate_0` when `isSpecial`, else `rate`;
    // an empty weight text gives no weight list.
    std::vector<std::shared_ptr<typeRewardPoolInfo>> GetRewardInfos(bool isSpecial) const;
};

// The ball skins ("ballList"), also indexed by ID including ID 0.
class SkinTable : public TableManager<SkinData, SkinTable> {
public:
    SkinTable() { Reload(); }
    std::string_view TableName() const override { return "ballList"; }

    // The skin with `id`, or null.
    RowPtr GetSkinData(int id) const;

protected:
    void OnRowsLoaded() override;

private:
    std::unordered_map<int, RowPtr> _skinDatas;
};

// The seven-day login rewards ("DailyLoginRewardTable"), also indexed by id including 0.
class DailyLoginDataManager : public TableManager<DailyLoginRewardData, DailyLoginDataManager> {
public:
    DailyLoginDataManager() { Reload(); }
    std::string_view TableName() const override { return "DailyLoginRewardTable"; }

    // The reward of login day `id`, or null.
    RowPtr GetRewardData(int id) const;

protected:
    void OnRowsLoaded() override;

private:
    std::unordered_map<int, RowPtr> _rewardDatas;
};

// The accrual login rewards ("AccualLoginRewardTable"), also indexed by day including 0.
class AccualLoginDataManager : public TableManager<AccrualLoginRewardData, AccualLoginDataManager> {
public:
    AccualLoginDataManager() { Reload(); }
    std::string_view TableName() const override { return "AccualLoginRewardTable"; }

    // The milestone of accumulated day `id`, or null.
    RowPtr GetRewardData(int id) const;

protected:
    void OnRowsLoaded() override;

private:
    std::unordered_map<int, RowPtr> _rewardDatas;
};

}  // namespace arcroll
