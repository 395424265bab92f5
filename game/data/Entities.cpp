/*
 * Loads the song, chapter, level and shop rows from local JSON and answers lookups on them. The
 * first getInstance() of a catalogue builds it and runs its init(), and later calls share that
 * object. Lookups hand out pointers or references into the stored rows, so replacing the rows
 * through init() or initWith() leaves earlier results dangling. The song catalogue also consults
 * GameData for the player's saved unlock state, while GameData reads these rows for its defaults.
 */
#include "game/data/Entities.h"

#include <utility>

#include "game/data/GameData.h"
#include "game/data/JsonUtils.h"
#include "game/data/SongListEdition.h"

namespace arcroll {

SongListEntity& SongListEntity::getInstance() {
    static SongListEntity* instance = [] {
        auto* entity = new SongListEntity();  // lives until the process ends, like every catalogue entity
        entity->init();
        return entity;
    }();
    return *instance;
}

SongListData SongListEntity::GuideSongRow() {
    SongListData guide;
    guide.id = 1001;
    guide.name = "Moonwake";
    guide.singer = "Original - Kestrel Vane";
    guide.difficluty = 1;
    guide.unlockType = 0;
    guide.unlockNum = 0;
    guide.isLocal = 0;
    guide.tag = 0;
    guide.configNote = "1001";
    guide.speed = 36;
    guide.hp = 3;
    guide.mp3_start = 0;
    guide.mp3_end = 17;
    return guide;
}

void SongListEntity::init() {
    initWith(JsonUtils::LoadLocalJsonToList<SongListData>(TableName()));
}

void SongListEntity::initWith(std::vector<SongListData> songs) {
    guideSongId = 1001;
    list = std::move(songs);
    songListDataGuide = GuideSongRow();
}

std::string SongListEntity::TableName() {
    return ChooseSongListEdition();
}

namespace {
struct OwnRows {
    int firstId = 0;
    SongListEntity::OwnSongRows rows;
};
OwnRows& ownRows() {
    static OwnRows own;
    return own;
}
}  // namespace

// The source is one static shared by all SongListEntity objects, so it survives initWith(), and a
// later call replaces the earlier one.
void SongListEntity::setOwnSongRows(int firstOwnId, OwnSongRows rows) {
    ownRows() = OwnRows{firstOwnId, std::move(rows)};
}

const SongListData* SongListEntity::getDataBySongId(int songId) const {
    // The guide id is tested first, so a listed row with the same id is never returned from here.
    if (songId == guideSongId) {
        return &songListDataGuide;
    }
    // With a source installed, an id from firstId up is answered by it alone: a null from it is
    // final and the list is not searched.
    if (const OwnRows& own = ownRows(); own.rows && songId >= own.firstId) {
        return own.rows(songId);
    }
    for (const auto& song : list) {
        if (song.id == songId) {
            return &song;
        }
    }
    return nullptr;
}

const SongListData* SongListEntity::getUnlockDataBySongId(int songId) const {
    for (const auto& song : list) {
        // Walks in list order, not id order, so the result is the first match in the file and not
        // necessarily the lowest id.
        if (song.id < songId || song.id == guideSongId) {
            continue;
        }
        const int isUnlock = GameData::getLocalSongData(song).isUnlock;
        if (isUnlock != 1) {
            return &song;
        }
    }
    return nullptr;
}

ChapterEntity& ChapterEntity::getInstance() {
    static ChapterEntity* instance = [] {
        auto* entity = new ChapterEntity();
        entity->init();
        return entity;
    }();
    return *instance;
}

void ChapterEntity::init() {
    initWith(JsonUtils::LoadLocalJsonToList<ChapterData>("chapter"));
}

void ChapterEntity::initWith(std::vector<ChapterData> rows) {
    list = std::move(rows);
    // dic holds copies grouped by chapter; without the clear, a second call would append the new
    // rows to the old groups.
    dic.clear();
    for (const auto& row : list) {
        dic[row.chapter].push_back(row);
    }
}

const std::vector<ChapterData>& ChapterEntity::getChapterData(int chapter) const {
    static const std::vector<ChapterData> kNone;
    const auto it = dic.find(chapter);
    return it == dic.end() ? kNone : it->second;
}

LevelEntity& LevelEntity::getInstance() {
    static LevelEntity* instance = [] {
        auto* entity = new LevelEntity();
        entity->init();
        return entity;
    }();
    return *instance;
}

void LevelEntity::init() {
    list = JsonUtils::LoadLocalJsonToList<LevelData>("level");
}

int LevelEntity::getLevelByExp(int exp) const {
    for (const auto& row : list) {
        // With rows (lv 1, exp 0), (lv 2, exp 100), (lv 3, exp 250), exp 120 stops at the third
        // row and gives 3 - 1 = 2; exp 250 passes every row and gives 3.
        if (row.exp > exp) {
            return row.lv - 1;
        }
    }
    return list.empty() ? 0 : list.back().lv;
}

ShopEntity& ShopEntity::getInstance() {
    static ShopEntity* instance = [] {
        auto* entity = new ShopEntity();
        entity->init();
        return entity;
    }();
    return *instance;
}

void ShopEntity::init() {
    list = JsonUtils::LoadLocalJsonToList<ShopData>("shopList");
}

const ShopData* ShopEntity::getData(ShopType shopType, int id) const {
    for (const auto& row : list) {
        if (row.type == shopType && row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace arcroll
