/*
 * Ties column names to struct members for each row type, which lets TableParser match a header to
 * typed fields. Each Fields() builds its list on the first call and returns that same vector
 * afterwards. GetPropertyInfos keeps pointers into it, so the list must not change while a table
 * is parsed.
 */
#include "game/data/TableRows.h"

namespace arcroll {

const std::vector<TableField<KeyRewardData>>& KeyRewardData::Fields() {
    static const std::vector<TableField<KeyRewardData>> fields = {
        BindField("id", &KeyRewardData::id),         BindField("rate", &KeyRewardData::rate),
        BindField("rate_0", &KeyRewardData::rate_0), BindField("type", &KeyRewardData::type),
        BindField("value", &KeyRewardData::value),
    };
    return fields;
}

// Names are compared exactly, case included: a header cell "id" would not bind here, and every row
// would keep ID 0.
const std::vector<TableField<SkinData>>& SkinData::Fields() {
    static const std::vector<TableField<SkinData>> fields = {
        BindField("ID", &SkinData::ID),
        BindField("unlockType", &SkinData::unlockType),
        BindField("unlockNum", &SkinData::unlockNum),
        BindField("des", &SkinData::des),
    };
    return fields;
}

const std::vector<TableField<DailyLoginRewardData>>& DailyLoginRewardData::Fields() {
    static const std::vector<TableField<DailyLoginRewardData>> fields = {
        BindField("id", &DailyLoginRewardData::id),
        BindField("type", &DailyLoginRewardData::type),
        BindField("value", &DailyLoginRewardData::value),
    };
    return fields;
}

const std::vector<TableField<AccrualLoginRewardData>>& AccrualLoginRewardData::Fields() {
    static const std::vector<TableField<AccrualLoginRewardData>> fields = {
        BindField("day", &AccrualLoginRewardData::day),
        BindField("value", &AccrualLoginRewardData::value),
    };
    return fields;
}

}  // namespace arcroll
