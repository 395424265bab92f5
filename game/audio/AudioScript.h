#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace arcroll {

// The game's single audio service: one music voice (level music, or the looping
// preview of the song list) and a list of effect voices that only grows. Lives
// on the persistent object "Audio" from its first use to the end of the process.
class AudioScript : public engine::Component {
public:
    using ClipCallback = std::function<void(std::shared_ptr<engine::AudioClip>)>;
    using ProgressCallback = std::function<void(float)>;
    // How song clips arrive: the resource loader's LoadAudio(songPath, onLoad, onProgress).
    using SongLoader =
        std::function<void(const std::string& songPath, ClipCallback onLoad, ProgressCallback onProgress)>;
    // The clip the resource loader already holds for a song path, or null.
    using SongLookup = std::function<std::shared_ptr<engine::AudioClip>(const std::string& songPath)>;
    // A packaged effect clip by resource path ("Audios/soundeff/tap_btn"), or null.
    using EffectLoader = std::function<std::shared_ptr<engine::AudioClip>(const std::string& resourcePath)>;

    // The instance; created on first call.
    static AudioScript* getAudioScript();
    // Replaces where song clips come from (ResourceManager.LoadAudio unless set; tests hand clips in).
    // Null functions go back to the resource facade.
    static void setSongSource(SongLoader loader, SongLookup lookup);
    // Replaces how effect clips are found (the packaged resources by default).
    static void setEffectLoader(EffectLoader loader);

    // Loads the song `audioPath` (a song id) and plays it from the start as level music;
    // `onFailed` runs instead of `loadCallback` when the song does not load or decode.
    void playMusicByDownFile(const std::string& audioPath, bool isLoop, std::function<void()> loadCallback,
                             ProgressCallback onProgress, std::function<void()> onFailed = nullptr);
    // Plays the excerpt [startTime, endTime) of a song in a loop: the song list's preview.
    void TryPlay(int songId, float startTime, float endTime, ProgressCallback onProgress);
    // Pauses the music voice if it is playing.
    void pauseMusic();
    // Plays the music voice: resumes a pause, else starts from the current position.
    void resumeMusic();
    // Stops the music voice.
    void stopMusic();
    // Sets and stores the music volume.
    void setMusicVolume(float volume);
    // Plays the packaged effect "Audios/soundeff/" + audioPath once at `volume`.
    void playSound(const std::string& audioPath, float volume);
    // The common button click.
    void playSound_btn();
    // Whether the song `songId` (decimal text) is already held, so a preview starts without a download.
    bool GetAudioIsLoad(const std::string& songId) const;

    engine::Ref<engine::AudioSource> m_musicPlayer;
    std::vector<engine::Ref<engine::AudioSource>> m_soundPlayer;
    float m_musicVolume = 1.0f;
    float m_soundVolume = 1.0f;
    int _loopCnt = 0;
    float _playStartTime = 0.0f;
    float _playTime = 0.0f;
    double _playDspTime = 0.0;
    bool _isCanLoop = false;
    bool mIsPlayTryAudio = false;
    int mCurTryPlaySongId = 0;
    // A request to stop the preview, carried out on the next update; a new preview cancels it.
    bool mIsStop = false;

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    engine::AudioSource* addVoice(const char* name, bool loop, float volume);
    // Sets a preview clip on the music voice and arms the loop, if still previewing `songId`.
    void armPreview(int songId, float startTime, float endTime, std::shared_ptr<engine::AudioClip> clip);

    int musicRequest_ = 0;  // counts the music asked for; only the latest may take the music voice
};

}  // namespace arcroll
