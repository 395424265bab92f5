/*
 * Implements the gameplay ports' default methods by forwarding to game data, preferences, the song
 * list, timing offsets and the resource manager. Progress calls answer directly, while text
 * loading answers through a callback.
 */
#include "engine/storage/Preferences.h"
#include "game/data/Entities.h"
#include "game/data/GameData.h"
#include "game/data/TimingOffsets.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/resources/ResourceManager.h"

// The ports' defaults that reach the game's own services.
namespace arcroll {

void IPlayerProgress::addPlayCount() {
    GameData::addPlayCount();
}
void IPlayerProgress::setSceneId(int id) {
    GameData::SceneId = id;
}
int IPlayerProgress::isFirstEnter() const {
    // Reads 1 until a value has been stored under this key.
    return engine::Preferences::getInt("isFirstEnter", 1);
}
int IPlayerProgress::skinId() const {
    return GameData::SkinId();
}
int IPlayerProgress::showGameOverLayerCount() const {
    return GameData::ShowGameOverLayerCount();
}
int IPlayerProgress::guideSongId() const {
    return SongListEntity::getInstance().guideSongId;
}

std::optional<SongListData> IPlayerProgress::getDataBySongId(int id) const {
    const SongListData* row = SongListEntity::getInstance().getDataBySongId(id);
    // The row is copied into the result, so the caller holds no pointer into the song table; an
    // unknown id gives an empty optional.
    return row ? std::optional<SongListData>(*row) : std::nullopt;
}

float IPlayerProgress::sensitivity() const {
    return GameData::getSensitivity();
}
float IPlayerProgress::audioOffset() const {
    // Stored in milliseconds, returned in seconds: 120 becomes 0.12.
    return TimingOffsets::AudioOffsetMs() / 1000.0f;
}
float IPlayerProgress::visualOffset() const {
    return TimingOffsets::VisualOffsetMs() / 1000.0f;
}

void IResourceTexts::LoadText(const std::string& path,
                              std::function<void(std::optional<std::string>)> onLoad) {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) {
        // With no resource manager the callback still runs, with no text and before LoadText()
        // returns, so callers must be ready for an immediate answer.
        onLoad(std::nullopt);
        return;
    }
    resources->LoadText(
        path, [onLoad = std::move(onLoad)](const std::optional<std::string>& text) { onLoad(text); });
}

void IResourceTexts::EvictBrokenText(const std::string& path) {
    if (ResourceManager* resources = ResourceManager::Instance()) {
        resources->EvictBrokenText(path);
    }
}

}  // namespace arcroll
