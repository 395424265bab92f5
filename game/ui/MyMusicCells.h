#pragma once

#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/data/CatalogueRows.h"
#include "game/music/ImportQueue.h"

namespace arcroll {

class SongLayer;

// The head of the "My Music" chapter at the end of the song list: its title and
// how to bring songs in. Own songs earn no chapter rewards, so it has no milestones.
class MyMusicHeader : public engine::ui::ListCell {
public:
    engine::Ref<engine::GameObject> hintObj;

    // `empty`: no song is in My Music yet, so the hint says how to bring some.
    void Init(bool empty);

    static void registerComponent();
};

// One song of My Music: its sleeve colour, title (scrolling when long), artist,
// best stars and score, the three difficulties and the play button; while the
// song is being analysed, its file name and a progress bar instead.
class OwnSongItem : public engine::ui::ListCell {
public:
    engine::Ref<engine::ui::Image> sleeveImg;
    engine::Ref<engine::ui::Text> songNameTxt;
    engine::Ref<engine::ui::Text> songSingerTxt;
    engine::Ref<engine::ui::Text> bestTxt;
    std::vector<engine::Ref<engine::ui::Image>> starImgLst;
    std::vector<engine::Ref<engine::ui::Button>> difficultyBtnLst;
    engine::Ref<engine::ui::Button> playBtn;
    engine::Ref<engine::GameObject> songRoot;      // stars, difficulties and play: a stored song's
    engine::Ref<engine::GameObject> progressRoot;  // the bar: an import's
    engine::Ref<engine::ui::Image> progressFill;
    engine::Ref<engine::ui::Text> progressTxt;

    engine::Ref<SongLayer> parent;
    SongListData songData;
    bool isImport = false;

    // A stored song, from its song-list row.
    void InitSong(const SongListData& row, SongLayer* parentLayer);
    // A file still waiting or being analysed.
    void InitImport(const music::ImportJob& job);
    // The bar of a running import.
    void ShowProgress(const music::ImportJob& job);
    // Stars, score and difficulty again.
    void refreshCellView() override;
    // Picks difficulty 1..3 for this song.
    void OnClickDifficulty(int difficulty);
    // Starts the song at the picked difficulty.
    void OnClickPlay();

    static void registerComponent();

protected:
    void awake() override;
};

// The sleeve colour of an own song: its own hue from its content hash, bright enough on the dark list.
engine::Color OwnSleeveColor(const std::string& hash);

}  // namespace arcroll
