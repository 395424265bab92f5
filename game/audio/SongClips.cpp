#include "game/audio/SongClips.h"

#include <map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/net/Http.h"
#include "engine/platform/Log.h"
#include "game/resources/ResourceManager.h"

namespace arcroll::SongClips {
namespace {

struct Converted {
    AudioClip source;  // keeps the facade's bytes (and so the key) alive
    std::shared_ptr<engine::AudioClip> clip;
};

std::shared_ptr<engine::AudioClip> playable(const AudioClip& data, const std::string& songPath) {
    if (!data || data->bytes.empty())
        return nullptr;
    static std::map<const engine::net::AudioClipData*, Converted> cache;
    auto it = cache.find(data.get());
    if (it != cache.end())
        return it->second.clip;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(data->bytes.begin(), data->bytes.end());
    auto clip = engine::AudioClip::songFromMemory(songPath, std::move(bytes));
    if (clip)
        cache[data.get()] = Converted{data, clip};
    return clip;
}

}  // namespace

void load(const std::string& songPath, std::function<void(std::shared_ptr<engine::AudioClip>)> onLoad,
          std::function<void(float)> onProgress) {
    ResourceManager* res = ResourceManager::Instance();
    if (!res || !res->Resmgr) {
        engine::Log::error("AudioScript: the resource store is not ready for " + songPath);
        if (onLoad)
            onLoad(nullptr);
        return;
    }
    res->LoadAudio(
        songPath,
        [songPath, onLoad](const AudioClip& data) {
            if (onLoad)
                onLoad(playable(data, songPath));
        },
        std::move(onProgress));
}

std::shared_ptr<engine::AudioClip> held(const std::string& songPath) {
    ResourceManager* res = ResourceManager::Instance();
    if (!res)
        return nullptr;
    return playable(res->LoadAudio(songPath), songPath);
}

}  // namespace arcroll::SongClips
