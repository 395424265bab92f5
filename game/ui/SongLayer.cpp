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
#include "game/ui/ResultsRules.h"
#include "game/ui/SongChapter.h"
#include "game/ui/SongItem.h"

namespace arcroll {
namespace {

constexpr const char* kResults = "settlement_play";

}  // namespace

void SongLayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<SongLayer>("SongLayer")
        .inherits<LayerBase>()
        .field("demo_songItem", &SongLayer::demo_songItem)
        .field("demo_chapter", &SongLayer::demo_chapter)
        .field("demo_over_chapter", &SongLayer::demo_over_chapter)
        .field("songListContent", &SongLayer::songListContent)
        .field("scroller", &SongLayer::scroller);
    SongItem::registerComponent();
    SongChapter::registerComponent();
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
    _data.push_back(ScrollEntryData{true, {}});
    const auto& table = SongListEntity::getInstance().list;
    if (from != kResults) {
        for (const auto& song : table) {
            _data.push_back(ScrollEntryData{false, song});
        }
    } else {
        const auto order = ResultsSongOrder(
            table, [](const SongListData& song) { return GameData::getLocalSongData(song).isUnlock == 1; });
        for (const SongListData* song : order) {
            _data.push_back(ScrollEntryData{false, *song});
        }
    }
    if (auto* list = scroller.get()) {
        list->reloadData(0.0f);
    }
}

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
    }
}

void SongLayer::OnShow() {
    LayerBase::OnShow();
    if (auto* list = scroller.get()) {
        list->refreshActiveCellViews();
    }
    const int id = GameData::LastSongPlayId();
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
    if (!_data[static_cast<std::size_t>(dataIndex)].isChapter) {
        return 155.0f;
    }
    return curFrom == kResults ? 102.0f : 354.0f;
}

engine::ui::ListCell* SongLayer::getCell(engine::ui::RecyclingListView& list, int dataIndex) {
    if (dataIndex < 0 || dataIndex >= static_cast<int>(_data.size())) {
        return nullptr;
    }
    const ScrollEntryData& entry = _data[static_cast<std::size_t>(dataIndex)];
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
        cell->InitData(entry.song, this, dataIndex == 1 && curFrom == kResults);
    }
    return cell;
}

}  // namespace arcroll
