/*
 * Connects the audio service to the resource facade, with one call that loads a song clip and one
 * that returns a clip already held.
 */
#include "game/audio/SongClips.h"

#include "engine/audio/AudioClip.h"
#include "engine/platform/Log.h"
#include "game/resources/ResourceManager.h"

namespace arcroll::SongClips {

void load(const std::string& songPath, std::function<void(std::shared_ptr<engine::AudioClip>)> onLoad,
          std::function<void(float)> onProgress) {
    ResourceManager* res = ResourceManager::Instance();
    // Before the store is ready the request fails within this call: onLoad gets null straight away
    // and onProgress is never called.
    if (!res || !res->Resmgr) {
        engine::Log::error("AudioScript: the resource store is not ready for " + songPath);
        if (onLoad)
            onLoad(nullptr);
        return;
    }
    res->LoadAudio(
        songPath,
        [onLoad](const AudioClip& clip) {
            if (onLoad)
                onLoad(clip);
        },
        std::move(onProgress));
}

std::shared_ptr<engine::AudioClip> held(const std::string& songPath) {
    ResourceManager* res = ResourceManager::Instance();
    // No facade yet simply means nothing is held.
    if (!res)
        return nullptr;
    return res->LoadAudio(songPath);
}

}  // namespace arcroll::SongClips
