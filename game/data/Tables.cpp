/*
 * Builds the extra lookups of the concrete tables and turns key reward rows into pool entries.
 * Each load ends in OnRowsLoaded, where the indexed tables rebuild their own map from mItemArray,
 * and their getters then read that map.
 */
#include "game/data/Tables.h"

#include "engine/text/Numbers.h"
#include "engine/text/Utf8.h"

namespace arcroll {
namespace {

template <typename Map, typename Rows>
void indexRows(Map& index, const Rows& rows, int (*key)(const typename Rows::value_type&)) {
    // Clearing first drops rows that the reload removed; after a failed load mItemArray is empty,
    // so the index ends up empty too.
    index.clear();
    for (const auto& row : rows) {
        index[key(row)] = row;  // a later row with the same key wins
    }
}

// The returned shared pointer keeps its row alive even if a later reload replaces the index.
template <typename Map>
typename Map::mapped_type lookup(const Map& index, int id) {
    const auto it = index.find(id);
    return it == index.end() ? nullptr : it->second;
}

}  // namespace

std::vector<std::shared_ptr<typeRewardPoolInfo>> KeyRewardTable::GetRewardInfos(bool isSpecial) const {
    std::vector<std::shared_ptr<typeRewardPoolInfo>> infos;
    infos.reserve(mItemArray.size());
    for (const auto& row : mItemArray) {
        auto info = std::make_shared<typeRewardPoolInfo>();
        info->items = std::make_shared<RandomPool>(
            std::make_shared<typeRewardInfo>(row->type, row->value, row->id == 1));
        const std::string& rates = isSpecial ? row->rate_0 : row->rate;
        if (!rates.empty()) {
            std::vector<float> weights;
            // A piece that does not parse becomes 0 instead of being skipped, so later weights
            // keep their positions: "0.5,x,2" gives 0.5, 0, 2.
            for (const auto& piece : engine::text::split(rates, ',')) {
                weights.push_back(engine::text::parseFloat(piece).value_or(0.0f));
            }
            info->weights = std::move(weights);
        }
        infos.push_back(std::move(info));
    }
    return infos;
}

SkinTable::RowPtr SkinTable::GetSkinData(int id) const {
    return lookup(_skinDatas, id);
}

// Reload() reaches this override from the SkinTable constructor body, when _skinDatas already
// exists. Called from the base constructor, it would run the empty base version instead.
void SkinTable::OnRowsLoaded() {
    indexRows(
        _skinDatas, mItemArray, +[](const RowPtr& r) { return r->ID; });
}

DailyLoginDataManager::RowPtr DailyLoginDataManager::GetRewardData(int id) const {
    return lookup(_rewardDatas, id);
}

void DailyLoginDataManager::OnRowsLoaded() {
    indexRows(
        _rewardDatas, mItemArray, +[](const RowPtr& r) { return r->id; });
}

AccualLoginDataManager::RowPtr AccualLoginDataManager::GetRewardData(int id) const {
    return lookup(_rewardDatas, id);
}

// The index key is `day`, so GetRewardData finds only exact milestone days and gives null for days
// between them.
void AccualLoginDataManager::OnRowsLoaded() {
    indexRows(
        _rewardDatas, mItemArray, +[](const RowPtr& r) { return r->day; });
}

}  // namespace arcroll
