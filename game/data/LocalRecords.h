#pragma once

#include "game/data/ShopType.h"

namespace arcroll {

// The stored progress of one song, built on every read.
struct LocalSongData {
    int id = 0;
    int isUnlock = 0;  // 1 unlocked
    int starNum = 0;   // best stars, 0 to 3
    int bestScore = 0;

    LocalSongData(int id_, int isUnlock_, int starNum_, int bestScore_)
        : id(id_), isUnlock(isUnlock_), starNum(starNum_), bestScore(bestScore_) {}
};

// The stored state of one shop item, built on every read.
struct LocalShopItemData {
    ShopType type = ShopType::Scene;
    int id = 0;
    int isUnlock = 0;

    LocalShopItemData(ShopType type_, int id_, int isUnlock_) : type(type_), id(id_), isUnlock(isUnlock_) {}
};

}  // namespace arcroll
