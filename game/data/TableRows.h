#pragma once

#include <string>
#include <vector>

#include "game/data/TableField.h"
#include "game/data/TableManager.h"

namespace arcroll {

// One key-chest reward; the row with id 1 is the chest's big reward.
struct KeyRewardData : ITableItem {
    int id = 0;
    std::string rate;    // comma-separated weights of a normal draw, by draw count
    std::string rate_0;  // the same for the special (first-visit) draw
    std::string type;
    std::string value;

    int Key() const override { return id; }
    static const std::vector<TableField<KeyRewardData>>& Fields();
};

// The list-view data of a ball skin; adds nothing of its own.
struct SkinScrollerData : ITableItem {};

// One ball skin; 5001 is the default ball.
struct SkinData : SkinScrollerData {
    int ID = 0;
    int unlockType = 0;  // 1 rewarded ad, 2 diamonds, 3 either
    int unlockNum = 0;   // diamond price for unlock types 2 and 3
    std::string des;

    int Key() const override { return ID; }
    static const std::vector<TableField<SkinData>>& Fields();
};

// The reward of one day of the seven-day login cycle.
struct DailyLoginRewardData : ITableItem {
    int id = 0;
    std::string type;
    std::string value;

    int Key() const override { return id; }
    static const std::vector<TableField<DailyLoginRewardData>>& Fields();
};

// A milestone on the number of daily rewards claimed; `value` is "type_amount".
struct AccrualLoginRewardData : ITableItem {
    int day = 0;
    std::string value;

    int Key() const override { return day; }
    static const std::vector<TableField<AccrualLoginRewardData>>& Fields();
};

}  // namespace arcroll
