/*
 * Ties the text keys of five catalogue tables to the members of their row structs, with one key
 * list per row type. Each Fields() builds its list on the first call and returns a reference to
 * that same list afterwards, so callers share it. Key and member are written separately: renaming
 * a member leaves the key alone, while editing the quoted text changes the key.
 */
#include "game/data/CatalogueRows.h"

namespace arcroll {

const std::vector<TableField<SongListData>>& SongListData::Fields() {
    // A function-local static is initialised once, on first use and thread-safely, so this also
    // works when called from another static's initialiser.
    static const std::vector<TableField<SongListData>> fields = {
        BindField("id", &SongListData::id),
        BindField("name", &SongListData::name),
        BindField("singer", &SongListData::singer),
        BindField("difficluty", &SongListData::difficluty),
        BindField("unlockType", &SongListData::unlockType),
        BindField("unlockNum", &SongListData::unlockNum),
        BindField("isLocal", &SongListData::isLocal),
        BindField("tag", &SongListData::tag),
        BindField("configNote", &SongListData::configNote),
        BindField("speed", &SongListData::speed),
        BindField("hp", &SongListData::hp),
        BindField("mp3_start", &SongListData::mp3_start),
        BindField("mp3_end", &SongListData::mp3_end),
    };
    return fields;
}

const std::vector<TableField<ChapterData>>& ChapterData::Fields() {
    // The reward is bound as text, so "2_50" arrives whole and splitting it is left to the reader
    // of the row.
    static const std::vector<TableField<ChapterData>> fields = {
        BindField("chapter", &ChapterData::chapter),
        BindField("star", &ChapterData::star),
        BindField("reward", &ChapterData::reward),
    };
    return fields;
}

const std::vector<TableField<LevelData>>& LevelData::Fields() {
    static const std::vector<TableField<LevelData>> fields = {
        BindField("lv", &LevelData::lv),
        BindField("exp", &LevelData::exp),
    };
    return fields;
}

const std::vector<TableField<ShopData>>& ShopData::Fields() {
    static const std::vector<TableField<ShopData>> fields = {
        BindField("type", &ShopData::type),
        BindField("id", &ShopData::id),
        BindField("unlockType", &ShopData::unlockType),
    };
    return fields;
}

const std::vector<TableField<NationOrganic>>& NationOrganic::Fields() {
    static const std::vector<TableField<NationOrganic>> fields = {
        BindField("area", &NationOrganic::area),
        BindField("iso", &NationOrganic::iso),
        BindField("tier", &NationOrganic::tier),
        BindField("organic", &NationOrganic::organic),
    };
    return fields;
}

}  // namespace arcroll
