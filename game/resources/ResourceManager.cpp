/*
 * Keeps decrypted texts and audio clips in memory and turns to the resource store for what it does
 * not hold. A text or song request is answered from memory, from OwnSongSource or by the store,
 * and a usable store answer is kept for later calls. Init has to run first, because it sets the
 * store pointer and the remote URL the other methods rely on; update then drives the store's
 * queue. Store answers may come frames later, so callbacks that touch members hold a Ref to the
 * manager and test it first. Direct downloads run as coroutine tasks beside the store, and their
 * results go only to the caller.
 */
#include "game/resources/ResourceManager.h"

#include <memory>

#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/scene/Resources.h"
#include "game/resources/Encryption.h"
#include "game/resources/OwnSongSource.h"
#include "game/resources/ResNames.h"
#include "game/resources/ResmgrNative.h"

namespace arcroll {

namespace {

// Answers a load from what this facade already keeps: onload(kept) and full progress. False
// when `key` is not kept, so the store has to load it.
template <typename Kept, typename OnLoad>
bool answerFromKept(const std::map<std::string, Kept>& kept, const std::string& key, const OnLoad& onload,
                    const ProgressCallback& onProgress) {
    auto it = kept.find(key);
    if (it == kept.end()) {
        return false;
    }
    if (onload) {
        onload(it->second);
    }
    // Progress follows the answer, the same order loadOrDownload uses for bytes and audio already
    // on the device.
    if (onProgress) {
        onProgress(1.0f);
    }
    return true;
}

}  // namespace

// The store pointer is borrowed and read once here, so a store put in place later through
// ResmgrNative::Install is not picked up until Init runs again.
void ResourceManager::Init() {
    Resmgr = &ResmgrNative::Instance();
    remoteUrlTest = engine::Config::getString("remoteResourceUrl");
    engine::net::Http::installFramePoll();
}

// Does nothing before Init, so the frame loop may start calling it early.
void ResourceManager::update() {
    if (Resmgr) {
        Resmgr->Update();
    }
}

// The Failure is dropped: finish runs whether or not the lists could be read, and gets no sign of
// which it was.
void ResourceManager::BeginInit(std::function<void()> finish) {
    Resmgr->BeginInit(
        remoteUrlTest,
        [finish = std::move(finish)](const Failure&) {
            if (finish) {
                finish();
            }
        },
        {ResNames::RES_GROUP_CONFIG(), std::string(ResNames::RES_GROUP_RES)}, 5);
}

// Loads every entry of the configuration group into loadedTexts and runs finish once, after the
// last answer. An unknown or empty group has no answer to wait for, so finish runs at once.
void ResourceManager::LoadAllConfig(std::function<void()> finish) {
    auto vi = Resmgr->GetVerInfo(ResNames::RES_GROUP_CONFIG());
    if (!vi || vi->listfiles.empty()) {
        if (finish) {
            finish();
        }
        return;
    }
    // Shared by all the callbacks and set to the full count before the first load starts, so an
    // entry answered immediately cannot end the step early. With three entries it goes 3, 2, 1, 0
    // and only the third answer runs finish.
    auto left = std::make_shared<std::size_t>(vi->listfiles.size());
    const std::string key = ResNames::EncryptionKey();
    engine::Ref<ResourceManager> self(this);
    for (const auto& [name, info] : vi->listfiles) {
        // The entry's name travels as the tag, so the shared callback knows which table it
        // received; it becomes both the loadedTexts key and the path to drop on failure.
        info->BeginLoadAssetByte(
            name, [self, left, key, finish](const std::optional<std::string>& bytes, const std::string& tag) {
                auto* me = self.get();
                if (!me) {
                    return;
                }
                try {
                    if (!bytes) {
                        throw std::runtime_error("not loaded");
                    }
                    // The right side of the assignment is evaluated first, so when Decrypt throws
                    // no empty entry is created, and a text kept earlier under this tag stays.
                    me->loadedTexts[tag] = Encryption::Decrypt(*bytes, key);
                } catch (const std::exception& e) {
                    // A table that does not load stays empty; the others still complete the step.
                    engine::Log::error("(Res)LoadAllConfig failed for " + tag + ": " + e.what());
                    // Only bytes that arrived and failed to decrypt point to a bad copy; with no
                    // bytes there is nothing to judge, and the cached file is left alone.
                    if (bytes) {
                        me->Resmgr->DropBrokenCopy(ResNames::RES_GROUP_CONFIG(), tag);
                    }
                }
                // Stands after the try block so that a failed table is counted too; otherwise one
                // bad file would keep finish from ever running.
                if (--*left == 0 && finish) {
                    finish();
                }
            });
    }
}

// Looks in memory only and starts no load. The suffix is added before the path mapping, so "a" and
// "a.txt" find the same entry.
std::optional<std::string> ResourceManager::LoadText(std::string file) const {
    if (!file.ends_with(".txt")) {
        file += ".txt";
    }
    auto it = loadedTexts.find(ResNames::StoredTextPath(file));
    if (it == loadedTexts.end()) {
        return std::nullopt;
    }
    return it->second;
}

void ResourceManager::LoadText(const std::string& file,
                               std::function<void(const std::optional<std::string>&)> onload,
                               ProgressCallback onProgress) {
    // Asked with the name as given, before the mapping to a stored path, and ahead of loadedTexts.
    // The chart text is not kept here, so each call asks the source again.
    if (const OwnSongSource* own = OwnSongSource::installed(); own && own->isChart(file)) {
        OwnSongSource::serve(own->chartText(file), onload, onProgress);
        return;
    }
    const std::string path = ResNames::StoredTextPath(file);
    if (answerFromKept(loadedTexts, path, onload, onProgress)) {
        return;
    }
    engine::Ref<ResourceManager> self(this);
    Resmgr->LoadAssetByteAsync(
        std::string(ResNames::RES_GROUP_RES), path, "",
        [self, path, onload](const std::optional<std::string>& bytes, const std::string&) {
            auto* me = self.get();
            std::optional<std::string> text;
            // An empty body counts as not loaded: nothing is stored and onload gets nullopt.
            if (me && bytes && !bytes->empty() && !me->loadedTexts.count(path)) {
                try {
                    text = Encryption::Decrypt(*bytes, ResNames::EncryptionKey());
                    me->loadedTexts[path] = *text;
                } catch (const std::exception& e) {
                    engine::Log::error("(Res)LoadText cannot decipher " + path + ": " + e.what());
                    // Without the drop the same undecipherable file would be read from the cache
                    // at each later request; text is still empty here, so the caller is told of
                    // the failure.
                    me->Resmgr->DropBrokenCopy(std::string(ResNames::RES_GROUP_RES), path);
                }
            }
            if (onload) {
                onload(text);
            }
        },
        std::move(onProgress));
}

void ResourceManager::LoadAudio(const std::string& file, std::function<void(const AudioClip&)> onload,
                                ProgressCallback onProgress) {
    // Names ending in ".mp3" are already keys, others go through GetSongPath. LoadAudio, IsLoaded
    // and EvictBrokenAudio must derive the key the same way or they would miss the clip.
    const std::string key = file.ends_with(".mp3") ? file : ResNames::GetSongPath(file);
    if (answerFromKept(loadedAudio, key, onload, onProgress)) {
        return;
    }
    if (const OwnSongSource* own = OwnSongSource::installed(); own && own->isSong(key)) {
        AudioClip clip = own->songClip(key);
        // A null clip is served but not kept, so a later request tries the source again instead of
        // finding a stored failure.
        if (clip) {
            loadedAudio[key] = clip;
        }
        OwnSongSource::serve(clip, onload, onProgress);
        return;
    }
    engine::Ref<ResourceManager> self(this);
    Resmgr->LoadAssetAudioAsync(
        std::string(ResNames::RES_GROUP_RES), ResNames::StoredMediaPath(key), "",
        [self, key, onload](const AudioClip& clip, const std::string&) {
            auto* me = self.get();
            if (!me) {
                return;
            }
            if (!clip) {
                if (onload) {
                    onload(nullptr);
                }
                return;
            }
            if (me->loadedAudio.count(key)) {
                return;  // another request cached it meanwhile
            }
            me->loadedAudio[key] = clip;
            if (onload) {
                onload(clip);
            }
        },
        std::move(onProgress));
}

// For a caller that finds the text unusable after decryption. Both copies have to go: with the one
// in memory left, LoadText would keep answering from it and never reach the store.
void ResourceManager::EvictBrokenText(const std::string& file) {
    const std::string path = ResNames::StoredTextPath(file);
    loadedTexts.erase(path);
    Resmgr->DropBrokenCopy(std::string(ResNames::RES_GROUP_RES), path);
}

// Memory is keyed by the song path, while the store knows the file by its StoredMediaPath, so the
// two removals use different names.
void ResourceManager::EvictBrokenAudio(const std::string& file) {
    const std::string key = file.ends_with(".mp3") ? file : ResNames::GetSongPath(file);
    loadedAudio.erase(key);
    Resmgr->DropBrokenCopy(std::string(ResNames::RES_GROUP_RES), ResNames::StoredMediaPath(key));
}

AudioClip ResourceManager::LoadAudio(const std::string& file) const {
    const std::string key = file.ends_with(".mp3") ? file : ResNames::GetSongPath(file);
    auto it = loadedAudio.find(key);
    return it == loadedAudio.end() ? nullptr : it->second;
}

// True only for a clip held in memory; a song that is merely in the cache folder gives false.
bool ResourceManager::IsLoaded(const std::string& file) const {
    return LoadAudio(file) != nullptr;
}

bool ResourceManager::IsLoadAudio(int songId) const {
    return IsLoaded(ResNames::GetSongPath(std::to_string(songId)));
}

AudioClip ResourceManager::GetAudio(int songId) const {
    return LoadAudio(ResNames::GetSongPath(std::to_string(songId)));
}

// The name goes through the text path mapping, because the store looks up progress by the path a
// request was queued under. It is 0 when no such request is queued.
float ResourceManager::GetProgress(const std::string& file) const {
    return Resmgr->GetProgress(ResNames::StoredTextPath(file));
}

void ResourceManager::WaitforFinish(std::function<void()> finish) {
    Resmgr->WaitForTaskFinish(std::move(finish));
}

void ResourceManager::urlDownload(const std::string& url,
                                  std::function<void(const std::optional<std::string>&)> onload, int) {
    startTask(IEUrlDownload(url, std::move(onload)));
}

// The parameters are taken by value because the coroutine outlives the call: a reference to the
// caller's string could dangle after the first co_await.
engine::Task ResourceManager::IEUrlDownload(std::string url,
                                            std::function<void(const std::optional<std::string>&)> onload) {
    auto request = engine::net::Request::create(url);
    // The size is not known beforehand, so the limit caps what the server may send; it has to be
    // set before send.
    request->setBodyLimit(ResNames::UnsizedDownloadLimit());
    request->send();
    while (!request->isDone()) {
        co_await engine::nextFrame();
    }
    if (onload) {
        onload(request->hasError() ? std::nullopt : std::optional<std::string>(request->data()));
    }
}

// Hands over the finished request whether it succeeded or not, so done must check hasError itself.
// It is called without a null test and must not be empty.
engine::Task ResourceManager::IEGet(std::string url, bool audio,
                                    std::function<void(const RequestPtr&)> done) {
    auto request = engine::net::Request::create(url);
    request->setBodyLimit(ResNames::UnsizedDownloadLimit());
    if (audio) {
        request->setResponseKind(engine::net::ResponseKind::Audio);
    }
    request->send();
    while (!request->isDone()) {
        co_await engine::nextFrame();
    }
    done(request);
}

void ResourceManager::InitRemote(std::function<void()> finish) {
    engine::Ref<ResourceManager> self(this);
    Resmgr->InitRemote(
        [self, finish = std::move(finish)](const Failure&) {
            if (finish) {
                finish();
            }
            // The manager is looked up only after finish has run, since finish may have destroyed
            // it.
            if (auto* me = self.get()) {
                me->BackgroudUpdate();
            }
        },
        {ResNames::RES_GROUP_CONFIG(), std::string(ResNames::RES_GROUP_RES)});
}

// Only logs the configuration entries marked for update; it starts no download.
void ResourceManager::BackgroudUpdate() {
    for (const auto& info : Resmgr->GetNeedDownloadRes({ResNames::RES_GROUP_CONFIG()})) {
        engine::Log::info("Backgroud Update File Is " + info->FileName);
    }
}

// Uses the name exactly as given, without the song path mapping LoadAudio applies.
AudioClip ResourceManager::LoadSound(const std::string& file) const {
    auto it = loadedAudio.find(file);
    return it == loadedAudio.end() ? nullptr : it->second;
}

// Answers before it returns. A clip that fails to load reaches onload as null and is not kept, so
// the next call tries again.
void ResourceManager::LoadLocalSound(const std::string& file, std::function<void(const AudioClip&)> onload) {
    AudioClip clip = LoadSound(file);
    if (!clip) {
        clip = engine::Resources::load<engine::AudioClip>(file);
        if (clip) {
            loadedAudio[file] = clip;
        }
    }
    if (onload) {
        onload(clip);
    }
}

// The key is the plain name plus suffix, with no stored path mapping: "12" is looked up as
// "12.bytes".
std::optional<std::string> ResourceManager::LoadNote2(std::string file) const {
    if (!file.ends_with(".bytes")) {
        file += ".bytes";
    }
    auto it = loadedNotes.find(file);
    if (it == loadedNotes.end()) {
        return std::nullopt;
    }
    return it->second;
}

namespace {

// Replaces the first "{0}" only: "base/{0}" with "a.txt" gives "base/resources/a.txt". A base
// without the placeholder comes back unchanged, and the file name is then lost.
std::string remoteFile(const std::string& base, const std::string& file) {
    std::string url = base;
    if (auto p = url.find("{0}"); p != std::string::npos) {
        url.replace(p, 3, "resources/" + file);
    }
    return url;
}

}  // namespace

// Goes around the store: the body reaches onload as received, neither decrypted nor written to the
// cache.
void ResourceManager::NoteDownload(const std::string& file,
                                   std::function<void(const std::optional<std::string>&)> onload) {
    startTask(IEGet(remoteFile(remoteUrlTest, file), false, [onload](const RequestPtr& r) {
        if (onload) {
            onload(r->hasError() ? std::nullopt : std::optional<std::string>(r->data()));
        }
    }));
}

void ResourceManager::AudioDownload(const std::string& file, std::function<void(const AudioClip&)> onload) {
    startTask(IEGet(remoteFile(remoteUrlTest, file), true, [file, onload](const RequestPtr& r) {
        if (onload) {
            AudioClip clip;
            if (auto data = r->hasError() ? nullptr : r->audioClip()) {
                // The bytes are copied into a buffer of their own that the clip can share, as the
                // request and its data may be gone once this callback returns.
                clip = engine::AudioClip::songFromMemory(file, std::make_shared<std::vector<std::uint8_t>>(
                                                                   data->bytes.begin(), data->bytes.end()));
            }
            onload(clip);
        }
    }));
}

}  // namespace arcroll
