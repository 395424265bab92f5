#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/scene/Task.h"
#include "game/core/MonoSingleton.h"
#include "game/resources/ResTypes.h"

namespace arcroll {

class ResmgrNative;

// The game's resource facade: initialises the store with the two groups,
// keeps every table text and song clip it loaded for the rest of the run,
// drives the store once per frame and fetches plain texts from any URL. The
// component singleton: Instance() finds it or makes it on its own object kept
// across scenes.
class ResourceManager : public MonoSingleton<ResourceManager> {
public:
    std::map<std::string, AudioClip> loadedAudio;
    std::map<std::string, std::string> loadedTexts;
    std::map<std::string, std::string> loadedNotes;
    ResmgrNative* Resmgr = nullptr;
    std::string remoteUrlTest;

    // Takes the store and the remote resource base URL (a setting).
    void Init() override;

    // Initialises the store from the packaged and cached lists; `finish` runs whatever the result.
    void BeginInit(std::function<void()> finish);
    // Loads and deciphers every file of the configuration group into loadedTexts.
    void LoadAllConfig(std::function<void()> finish);
    // The cached text of table `file` ("Tables/X" or "Tables/X.txt"); nullopt before LoadAllConfig.
    std::optional<std::string> LoadText(std::string file) const;
    // The text of an asset-group file (a chart), loaded when needed.
    void LoadText(const std::string& file, std::function<void(const std::optional<std::string>&)> onload,
                  ProgressCallback onProgress = nullptr);
    // The clip of a song ("123" or "Songs/123.mp3"), downloaded into the cache when not on the device.
    void LoadAudio(const std::string& file, std::function<void(const AudioClip&)> onload,
                   ProgressCallback onProgress = nullptr);
    // A text or song this facade handed out turned out unusable (a chart that does not
    // parse, a song that does not play): forgets it and, when it came from the cache,
    // deletes the cached copy and drops its entry, so the next load downloads it again.
    // Same names as LoadText(file, ...) and LoadAudio(file, ...).
    void EvictBrokenText(const std::string& file);
    void EvictBrokenAudio(const std::string& file);
    // The cached clip of a song, or null.
    AudioClip LoadAudio(const std::string& file) const;
    bool IsLoaded(const std::string& file) const;
    bool IsLoadAudio(int songId) const;
    AudioClip GetAudio(int songId) const;
    // The store's progress for `file` under its stored name.
    float GetProgress(const std::string& file) const;
    // Runs `finish` when the store's queue is next empty.
    void WaitforFinish(std::function<void()> finish);
    // GETs `url` in memory; onload(text) without error, else onload(nullopt). `timeout` is not used.
    void urlDownload(const std::string& url, std::function<void(const std::optional<std::string>&)> onload,
                     int timeout = 0);
    // Compares with the server's lists, then `finish` and BackgroudUpdate().
    void InitRemote(std::function<void()> finish);
    // Logs the configuration entries that need an update.
    void BackgroudUpdate();
    // The clip cached under `file`, or null.
    AudioClip LoadSound(const std::string& file) const;
    // The clip cached under `file`, else the packaged sound resource `file` (kept once found); onload(clip or
    // null).
    void LoadLocalSound(const std::string& file, std::function<void(const AudioClip&)> onload);
    // The bytes cached under `file` (".bytes" appended when missing), or nullopt.
    std::optional<std::string> LoadNote2(std::string file) const;
    // GETs "resources/<file>" from the resource server in memory / as audio.
    void NoteDownload(const std::string& file, std::function<void(const std::optional<std::string>&)> onload);
    void AudioDownload(const std::string& file, std::function<void(const AudioClip&)> onload);

protected:
    void update() override;

private:
    engine::Task IEUrlDownload(std::string url,
                               std::function<void(const std::optional<std::string>&)> onload);
    engine::Task IEGet(std::string url, bool audio, std::function<void(const RequestPtr&)> done);
};

}  // namespace arcroll
