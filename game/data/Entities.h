#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/data/CatalogueRows.h"

namespace arcroll {

// The song catalogue: the song list edition chosen for this installation and
// the built-in guide song.
class SongListEntity {
public:
    // The catalogue; the first call reads the song list.
    static SongListEntity& getInstance();

    SongListEntity() = default;
    // Sets the guide song, reads the song list edition named by TableName() and builds the guide row.
    void init();
    // Uses `songs` as the song list instead of reading one (tests, tools).
    void initWith(std::vector<SongListData> songs);

    // The song list edition to read: "songListO" or "songList".
    std::string TableName();
    // The guide row for the guide id, the player's own song's row for an own id, else the
    // first listed row with that id, else null.
    const SongListData* getDataBySongId(int songId) const;
    // Where the rows of the player's own songs come from (ids from `firstOwnId` on); the
    // music side installs it at start-up. Null: no own songs.
    using OwnSongRows = std::function<const SongListData*(int songId)>;
    static void setOwnSongRows(int firstOwnId, OwnSongRows rows);
    // The first listed song at or above `songId` that is still locked and is not the guide song; else null.
    const SongListData* getUnlockDataBySongId(int songId) const;
    // The number of listed songs.
    int getSongCount() const { return static_cast<int>(list.size()); }

    // The built-in guide song's row.
    static SongListData GuideSongRow();

    std::vector<SongListData> list;
    int guideSongId = 1001;
    SongListData songListDataGuide;
};

// Chapter star milestones ("chapter").
class ChapterEntity {
public:
    static ChapterEntity& getInstance();
    ChapterEntity() = default;
    // Reads "chapter" and indexes it by chapter.
    void init();
    void initWith(std::vector<ChapterData> rows);
    // The chapter's rows in file order (empty when the chapter is not listed).
    const std::vector<ChapterData>& getChapterData(int chapter) const;

    std::vector<ChapterData> list;
    std::map<int, std::vector<ChapterData>> dic;
};

// The player level curve ("level"), rows in ascending exp.
class LevelEntity {
public:
    static LevelEntity& getInstance();
    LevelEntity() = default;
    void init();
    void initWith(std::vector<LevelData> rows) { list = std::move(rows); }
    // The level of `exp`: one below the first row whose exp is greater, else the last row's level.
    int getLevelByExp(int exp) const;

    std::vector<LevelData> list;
};

// The shop items ("shopList").
class ShopEntity {
public:
    static ShopEntity& getInstance();
    ShopEntity() = default;
    void init();
    void initWith(std::vector<ShopData> rows) { list = std::move(rows); }
    // The first row with that type and id, or null.
    const ShopData* getData(ShopType shopType, int id) const;

    std::vector<ShopData> list;
};

}  // namespace arcroll
