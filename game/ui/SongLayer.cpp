/*
 * Supplies a recycling list with its rows. `_data` holds one entry per row, and the list asks this
 * object for the row count, a height and a filled cell by index into it. loadSongList builds the
 * entries for one screen and reloads the list. Outside the results screen, update then polls the
 * music shelf each frame and rebuilds the end of `_data` when the imports change. Own-music
 * entries must stay behind the catalogue ones, because that rebuild pops from the back until it
 * meets a catalogue entry.
 */
#include "game/ui/SongLayer.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MessageBus.h"
#include "game/audio/AudioScript.h"
#include "game/data/EMessageType.h"
#include "game/data/Entities.h"
#include "game/data/GameData.h"
#include "game/data/LanguagesManager.h"
#include "game/music/MyMusicShelf.h"
#include "game/ui/MyMusicCells.h"
#include "game/ui/ResultsRules.h"
#include "game/ui/SongChapter.h"
#include "game/ui/SongItem.h"
#include "game/ui/ToastScript.h"

namespace arcroll {
namespace {

// The value of `from` that selects the results layout; other values get the full list with the
// player's own music.
constexpr const char* kResults = "settlement_play";
constexpr float kMyMusicHeaderHeight = 150.0f;
// Stored songs and running imports share this height, so a row keeps its size when its import
// finishes.
constexpr float kOwnSongHeight = 190.0f;

}  // namespace

void SongLayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<SongLayer>("SongLayer")
        .inherits<LayerBase>()
        .field("demo_songItem", &SongLayer::demo_songItem)
        .field("demo_chapter", &SongLayer::demo_chapter)
        .field("demo_over_chapter", &SongLayer::demo_over_chapter)
        .field("demo_myMusic", &SongLayer::demo_myMusic)
        .field("demo_ownSongItem", &SongLayer::demo_ownSongItem)
        .field("songListContent", &SongLayer::songListContent)
        .field("scroller", &SongLayer::scroller);
    // The cell types are registered along with the layer, since its fields refer to templates of
    // them.
    SongItem::registerComponent();
    SongChapter::registerComponent();
    MyMusicHeader::registerComponent();
    OwnSongItem::registerComponent();
}

void SongLayer::awake() {
    // The list scrolls: it needs the full frame rate even where the game would run slower.
    if (engine::Engine* running = engine::Engine::current()) {
        running->setTargetFrameRate(60);
    }
    if (auto* list = scroller.get()) {
        list->setDataSource(this);
    }
}

void SongLayer::loadSongList(const std::string& from) {
    curFrom = from;
    _data.clear();
    // Row 0 is the chapter header. `own` keeps its default None, which lets getCell fall through
    // to the chapter branch.
    _data.push_back(ScrollEntryData{true, {}});
    const auto& table = SongListEntity::getInstance().list;
    if (from != kResults) {
        for (const auto& song : table) {
            _data.push_back(ScrollEntryData{false, song});
        }
        // Files put in the music folder since the last look join the queue.
        music::MyMusicShelf::instance().scanDropFolder();
        // Follows the scan, so that newly queued files can get their import rows at once.
        appendMyMusic();
    } else {
        const auto order = ResultsSongOrder(
            table, [](const SongListData& song) { return GameData::getLocalSongData(song).isUnlock == 1; });
        // The order holds pointers; each song is copied, so the entries do not depend on them
        // afterwards.
        for (const SongListData* song : order) {
            _data.push_back(ScrollEntryData{false, *song});
        }
    }
    // Reloaded last, because the list's callbacks index into the finished `_data`.
    if (auto* list = scroller.get()) {
        list->reloadData(0.0f);
    }
}

// Adds the header even when nothing follows it. With 10 catalogue songs, 2 own songs and 1 import,
// row 0 is the chapter, 1 to 10 the catalogue, 11 this header, 12 and 13 the own songs and 14 the
// import.
void SongLayer::appendMyMusic() {
    music::MyMusicShelf& shelf = music::MyMusicShelf::instance();
    ScrollEntryData header;
    header.own = ScrollEntryData::Own::Header;
    _data.push_back(header);
    for (const music::OwnSong& song : shelf.songs()) {
        // A stored song without a row is left out, so there can be fewer rows than shelf songs.
        if (const SongListData* row = shelf.row(song.id)) {
            ScrollEntryData entry;
            entry.own = ScrollEntryData::Own::Song;
            entry.song = *row;
            _data.push_back(entry);
        }
    }
    const auto pending = shelf.pending();
    for (const music::ImportJob& job : pending) {
        ScrollEntryData entry;
        entry.own = ScrollEntryData::Own::Import;
        entry.importFile = job.file;
        _data.push_back(entry);
    }
    // followImports compares the queue's length with this, and getCell uses it to tell whether the
    // chapter is empty.
    pendingShown_ = pending.size();
}

void SongLayer::update() {
    if (curFrom != kResults && !_data.empty()) {
        followImports();
    }
}

void SongLayer::followImports() {
    music::MyMusicShelf& shelf = music::MyMusicShelf::instance();
    std::vector<music::ImportJob> failed;
    // Polled before the queue is read again below, so that the comparison sees the state after
    // this poll.
    const bool added = shelf.poll(failed);
    // The import queue has logged why; the player is told which file.
    for (const music::ImportJob& job : failed) {
        ToastScript::show(LanguagesManager::Instance()->Name("MyMusicImportFailed", job.name));
    }
    const auto pending = shelf.pending();
    engine::ui::RecyclingListView* list = scroller.get();
    if (!list) {
        return;
    }
    // The count alone is not enough: if one of two imports finishes while another file is queued,
    // it stays 2 although the rows differ.
    if (added || !failed.empty() || pending.size() != pendingShown_) {
        // Rebuilt in place: the player keeps the part of the list they were looking at.
        const auto& cells = list->activeCells();
        // Read before the reload, which replaces the active cells.
        const int top = cells.empty() ? 0 : cells.begin()->first;
        // Stops at the last catalogue song, or at the chapter in row 0, whose `own` is None too.
        while (!_data.empty() && _data.back().own != ScrollEntryData::Own::None) {
            _data.pop_back();
        }
        appendMyMusic();
        list->reloadData(0.0f);
        // The rebuilt list may be shorter: with `top` at 14 and 13 rows left, it jumps to row 12.
        list->jumpToDataIndex(std::min(top, static_cast<int>(_data.size()) - 1), 0.0f);
        return;
    }
    // The rows are unchanged here, so only visible import cells get new progress. Jobs are matched
    // by file, not by position, as the queue's order need not match the rows.
    for (const auto& [index, ref] : list->activeCells()) {
        auto* cell = dynamic_cast<OwnSongItem*>(ref.get());
        if (!cell || !cell->isImport || index < 0 || index >= static_cast<int>(_data.size())) {
            continue;
        }
        const auto& file = _data[static_cast<std::size_t>(index)].importFile;
        for (const music::ImportJob& job : pending) {
            if (job.file == file) {
                cell->ShowProgress(job);
            }
        }
    }
}

// Finds cells by object name, which must be the song id in decimal, such as "1002". The search
// goes on after a match, so each child with that name is refreshed.
void SongLayer::updateSongItem(int songId) {
    engine::Transform* content = songListContent.get();
    if (!content) {
        return;
    }
    const std::string name = std::to_string(songId);
    for (std::size_t i = 0; i < content->childCount(); ++i) {
        engine::GameObject* child = content->getChild(i)->gameObject();
        if (child->name() != name) {
            continue;
        }
        if (auto* item = child->getComponent<SongItem>()) {
            item->refreshCellView();
        }
        if (auto* own = child->getComponent<OwnSongItem>()) {
            own->refreshCellView();
        }
    }
}

void SongLayer::OnShow() {
    LayerBase::OnShow();
    if (auto* list = scroller.get()) {
        list->refreshActiveCellViews();
    }
    const int id = GameData::LastSongPlayId();
    // The last id may have no catalogue row; start and end are then both 0.
    const SongListData* song = SongListEntity::getInstance().getDataBySongId(id);
    const float start = song ? song->mp3_start : 0.0f;
    const float end = song ? song->mp3_end : 0.0f;
    AudioScript::getAudioScript()->TryPlay(id, start, end, nullptr);
    engine::MessageBus::shared().send(EMessageType::UpdateTryPlaySong, id);
}

int SongLayer::getNumberOfCells(engine::ui::RecyclingListView&) {
    return static_cast<int>(_data.size());
}

float SongLayer::getCellSize(engine::ui::RecyclingListView&, int dataIndex) {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(_data.size())) {
        return 0.0f;
    }
    const ScrollEntryData& entry = _data[static_cast<std::size_t>(dataIndex)];
    // `own` is tested before isChapter: own-music rows leave isChapter false and would otherwise
    // get a catalogue song's 155.
    if (entry.own == ScrollEntryData::Own::Header) {
        return kMyMusicHeaderHeight;
    }
    if (entry.own != ScrollEntryData::Own::None) {
        return kOwnSongHeight;
    }
    if (!entry.isChapter) {
        return 155.0f;
    }
    // Must agree with the header template getCell picks for the same `curFrom`.
    return curFrom == kResults ? 102.0f : 354.0f;
}

engine::ui::ListCell* SongLayer::getCell(engine::ui::RecyclingListView& list, int dataIndex) {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(_data.size())) {
        return nullptr;
    }
    const ScrollEntryData& entry = _data[static_cast<std::size_t>(dataIndex)];
    switch (entry.own) {
        case ScrollEntryData::Own::None:
            break;
        case ScrollEntryData::Own::Header: {
            auto* cell = static_cast<MyMusicHeader*>(list.getCellView(demo_myMusic.get()));
            if (cell) {
                // The flag is true when there is neither a stored song nor an import row to show.
                cell->Init(music::MyMusicShelf::instance().songs().empty() && pendingShown_ == 0);
            }
            return cell;
        }
        case ScrollEntryData::Own::Song:
        case ScrollEntryData::Own::Import: {
            auto* cell = static_cast<OwnSongItem*>(list.getCellView(demo_ownSongItem.get()));
            if (!cell) {
                return nullptr;
            }
            if (entry.own == ScrollEntryData::Own::Song) {
                cell->InitSong(entry.song, this);
                return cell;
            }
            // An import may have left the queue since its entry was made. The cell then gets a job
            // holding just the file, until followImports rebuilds the rows.
            music::ImportJob job;
            job.file = entry.importFile;
            for (const music::ImportJob& p : music::MyMusicShelf::instance().pending()) {
                if (p.file == entry.importFile) {
                    job = p;
                }
            }
            cell->InitImport(job);
            return cell;
        }
    }
    if (entry.isChapter) {
        SongChapter* tpl = curFrom == kResults ? demo_over_chapter.get() : demo_chapter.get();
        auto* cell = static_cast<SongChapter*>(list.getCellView(tpl));
        if (cell) {
            cell->Init();
        }
        return cell;
    }
    auto* cell = static_cast<SongItem*>(list.getCellView(demo_songItem.get()));
    if (cell) {
        // The last argument marks the first song below the header, on the results screen only.
        cell->InitData(entry.song, this, dataIndex == 1 && curFrom == kResults);
    }
    return cell;
}

}  // namespace arcroll
