#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/RecyclingListView.h"
#include "game/data/CatalogueRows.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

class SongItem;
class SongChapter;
class MyMusicHeader;
class OwnSongItem;

// One entry of the song list: the chapter header, or a song.
struct ScrollEntryData {
    bool isChapter = false;
    SongListData song;  // for a song entry
    // The "My Music" chapter: its header, a stored own song (`song`), or a file being imported.
    enum class Own { None, Header, Song, Import } own = Own::None;
    std::filesystem::path importFile;
};

// The scrolling song list: a chapter header, then one cell per song. Opened as
// the main screen's songs tab ("homepage") and inside the results screen
// ("settlement_play", locked songs first and a compact header). The songs tab
// ends with the "My Music" chapter: the player's own songs and those still
// being imported, followed every frame while the import worker runs.
class SongLayer : public LayerBase, public engine::ui::IListDataSource {
public:
    engine::Ref<SongItem> demo_songItem;
    engine::Ref<SongChapter> demo_chapter;
    engine::Ref<SongChapter> demo_over_chapter;
    engine::Ref<MyMusicHeader> demo_myMusic;
    engine::Ref<OwnSongItem> demo_ownSongItem;
    engine::Ref<engine::Transform> songListContent;
    engine::Ref<engine::ui::RecyclingListView> scroller;

    std::string curFrom;
    std::vector<ScrollEntryData> _data;

    // Rebuilds the entries for `from` and reloads the list at the top.
    void loadSongList(const std::string& from);
    // Refreshes the stars and buttons of that song's cell if one is shown.
    void updateSongItem(int songId);

    // Each showing: refresh the visible cells and preview the last song played.
    void OnShow() override;

    int getNumberOfCells(engine::ui::RecyclingListView& list) override;
    float getCellSize(engine::ui::RecyclingListView& list, int dataIndex) override;
    engine::ui::ListCell* getCell(engine::ui::RecyclingListView& list, int dataIndex) override;

    static void registerComponent();

protected:
    void awake() override;
    void update() override;

private:
    void appendMyMusic();
    // Takes in finished and failed imports; rebuilds the chapter when its entries changed.
    void followImports();
    std::size_t pendingShown_ = 0;
};

}  // namespace arcroll
