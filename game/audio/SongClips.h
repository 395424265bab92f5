#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class AudioClip;
}

namespace arcroll {

// Song clips from the resource facade (ResourceManager): the music player's
// default source. The facade keeps each loaded clip, so a song is read once per run.
namespace SongClips {

// Asks ResourceManager.LoadAudio for `songPath`; `onLoad` gets the clip, or null when it did not load.
void load(const std::string& songPath, std::function<void(std::shared_ptr<engine::AudioClip>)> onLoad,
          std::function<void(float)> onProgress);
// The clip the facade already holds for `songPath`, or null.
std::shared_ptr<engine::AudioClip> held(const std::string& songPath);

}  // namespace SongClips
}  // namespace arcroll
