#include "game/data/CatalogueRows.h"

namespace arcroll {

const std::vector<TableField<SongListData>>& SongListData::Fields() {
    static const std::vector<TableField<SongListData>> fields = {
        Field("id", &SongListData::id),
        Field("name", &SongListData::name),
        Field("singer", &SongListData::singer),
        Field("difficluty", &SongListData::difficluty),
        Field("unlockType", &SongListData::unlockType),
        Field("unlockNum", &SongListData::unlockNum),
        Field("isLocal", &SongListData::isLocal),
        Field("tag", &SongListData::tag),
        Field("configNote", &SongListData::configNote),
        Field("speed", &SongListData::speed),
        Field("hp", &SongListData::hp),
        Field("mp3_start", &SongListData::mp3_start),
        Field("mp3_end", &SongListData::mp3_end),
    };
    return fields;
}

const std::vector<TableField<ChapterData>>& ChapterData::Fields() {
    static const std::vector<TableField<ChapterData>> fields = {
        Field("chapter", &ChapterData::chapter),
        Field("star", &ChapterData::star),
        Field("reward", &ChapterData::reward),
    };
    return fields;
}

const std::vector<TableField<LevelData>>& LevelData::Fields() {
    static const std::vector<TableField<LevelData>> fields = {
        Field("lv", &LevelData::lv),
        Field("exp", &LevelData::exp),
    };
    return fields;
}

const std::vector<TableField<ShopData>>& ShopData::Fields() {
    static const std::vector<TableField<ShopData>> fields = {
        Field("type", &ShopData::type),
        Field("id", &ShopData::id),
        Field("unlockType", &ShopData::unlockType),
    };
    return fields;
}

const std::vector<TableField<NationOrganic>>& NationOrganic::Fields() {
    static const std::vector<TableField<NationOrganic>> fields = {
        Field("area", &NationOrganic::area),
        Field("iso", &NationOrganic::iso),
        Field("tier", &NationOrganic::tier),
        Field("organic", &NationOrganic::organic),
    };
    return fields;
}

}  // namespace arcroll
