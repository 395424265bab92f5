#include "game/data/TableRows.h"

namespace arcroll {

const std::vector<TableField<KeyRewardData>>& KeyRewardData::Fields() {
    static const std::vector<TableField<KeyRewardData>> fields = {
        Field("id", &KeyRewardData::id),         Field("rate", &KeyRewardData::rate),
        Field("rate_0", &KeyRewardData::rate_0), Field("type", &KeyRewardData::type),
        Field("value", &KeyRewardData::value),
    };
    return fields;
}

const std::vector<TableField<SkinData>>& SkinData::Fields() {
    static const std::vector<TableField<SkinData>> fields = {
        Field("ID", &SkinData::ID),
        Field("unlockType", &SkinData::unlockType),
        Field("unlockNum", &SkinData::unlockNum),
        Field("des", &SkinData::des),
    };
    return fields;
}

const std::vector<TableField<DailyLoginRewardData>>& DailyLoginRewardData::Fields() {
    static const std::vector<TableField<DailyLoginRewardData>> fields = {
        Field("id", &DailyLoginRewardData::id),
        Field("type", &DailyLoginRewardData::type),
        Field("value", &DailyLoginRewardData::value),
    };
    return fields;
}

const std::vector<TableField<AccrualLoginRewardData>>& AccrualLoginRewardData::Fields() {
    static const std::vector<TableField<AccrualLoginRewardData>> fields = {
        Field("day", &AccrualLoginRewardData::day),
        Field("value", &AccrualLoginRewardData::value),
    };
    return fields;
}

}  // namespace arcroll
