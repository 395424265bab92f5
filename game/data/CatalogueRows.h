#pragma once

#include <string>
#include <vector>

#include "game/data/ShopType.h"
#include "game/data/TableField.h"

namespace arcroll {

// The list-view data of a song cell; adds nothing the catalogue uses.
struct SongListItemData {};

// One song of the catalogue (ids from 1001; 1001 is the built-in guide song).
struct SongListData : SongListItemData {
    int id = 0;
    std::string name;
    std::string singer;
    int difficluty = 0;  // list sprites "difficlut" + n and "frame_songs" + n
    int unlockType = 0;  // 0 free, 1 rewarded ad, 2 diamonds, 3 either
    int unlockNum = 0;   // diamond price for unlock types 2 and 3
    int isLocal = 0;
    int tag = 0;  // non-zero: featured
    std::string configNote;
    int speed = 24;  // track units per second of music
    int hp = 0;
    float mp3_start = 0;
    float mp3_end = 0;

    // Orders by id; any song sorts after a missing one (null answers 1).
    int CompareTo(const SongListData* other) const {
        if (!other)
            return 1;
        return id < other->id ? -1 : (id > other->id ? 1 : 0);
    }
    static const std::vector<TableField<SongListData>>& Fields();
};

// One chapter star milestone; `reward` is "type_amount".
struct ChapterData {
    int chapter = 0;
    int star = 0;
    std::string reward;
    static const std::vector<TableField<ChapterData>>& Fields();
};

// One step of the player level curve.
struct LevelData {
    int lv = 0;
    int exp = 0;
    static const std::vector<TableField<LevelData>>& Fields();
};

// One shop item; `unlockType` is "owned_price_ads" (three '_'-separated integers).
struct ShopData {
    ShopType type = ShopType::Scene;
    int id = 0;
    std::string unlockType;
    static const std::vector<TableField<ShopData>>& Fields();
};

// One country of the country list, keyed by its ISO code.
struct NationOrganic {
    std::string area;
    std::string iso;
    int tier = 0;
    int organic = 0;  // 0: installs from this country are not treated as organic
    static const std::vector<TableField<NationOrganic>>& Fields();
};

}  // namespace arcroll
