// The store's typed loads: an entry on the device is loaded at once, any
// other is downloaded into the cache first.
#include "game/resources/ResNames.h"
#include "game/resources/ResmgrNative.h"

namespace arcroll {

namespace {

// Loads the entry with `load` once it is on the device, downloading it first when needed.
template <typename Result, typename Callback, typename LoadFn>
void loadOrDownload(ResmgrNative& store, const std::string& group, const std::string& path,
                    const std::string& tag, Callback onLoad, ProgressCallback onProgress,
                    bool progressAfterLoad, LoadFn load) {
    if (store.CheckFileExist(group, path)) {
        load(store.GetResInfo(group, path), tag, onLoad);
        if (progressAfterLoad && onProgress) {
            onProgress(1.0f);
        }
        return;
    }
    store.Download(
        group, path,
        [tag, onLoad, load](const ResInfoPtr& res, const Failure& error) {
            if (error || !res) {
                if (onLoad) {
                    onLoad(Result{}, tag);
                }
                return;
            }
            load(res, tag, onLoad);
        },
        std::move(onProgress));
}

}  // namespace

void ResmgrNative::LoadAssetTextAsync(const std::string& group, const std::string& path, std::string tag,
                                      TextCallback onLoad, ProgressCallback onProgress) {
    if (!CheckGroupExist(group)) {
        if (onLoad) {
            onLoad(std::nullopt, tag);
        }
        return;
    }
    loadOrDownload<std::optional<std::string>>(*this, group, path, tag, std::move(onLoad),
                                               std::move(onProgress), true,
                                               [](const ResInfoPtr& r, const std::string& t,
                                                  const TextCallback& cb) { r->BeginLoadTextAsset(t, cb); });
}

void ResmgrNative::LoadAssetByteAsync(const std::string& group, const std::string& path, std::string tag,
                                      BytesCallback onLoad, ProgressCallback onProgress) {
    if (!CheckGroupExist(group)) {
        if (onLoad) {
            onLoad(std::nullopt, tag);
        }
        return;
    }
    loadOrDownload<std::optional<std::string>>(*this, group, path, tag, std::move(onLoad),
                                               std::move(onProgress), true,
                                               [](const ResInfoPtr& r, const std::string& t,
                                                  const BytesCallback& cb) { r->BeginLoadAssetByte(t, cb); });
}

void ResmgrNative::LoadAssetBundleAsync(const std::string& group, const std::string& path, std::string tag,
                                        BundleCallback onLoad, ProgressCallback onProgress) {
    if (!CheckGroupExist(group)) {
        if (onLoad) {
            onLoad(nullptr, tag);
        }
        return;
    }
    std::string source = group;
    if (!CheckFileExist(group, path)) {
        // A bundle missing from its group may ship in the configuration group.
        const std::string config = ResNames::RES_GROUP_CONFIG();
        if (CheckFileExist(config, path)) {
            source = config;
        }
    }
    loadOrDownload<AssetBundlePtr>(*this, source, path, tag, std::move(onLoad), std::move(onProgress), false,
                                   [](const ResInfoPtr& r, const std::string& t, const BundleCallback& cb) {
                                       r->BeginLoadAssetBundle(t, cb);
                                   });
}

void ResmgrNative::LoadAssetAudioAsync(const std::string& group, const std::string& path, std::string tag,
                                       AudioCallback onLoad, ProgressCallback onProgress) {
    // The path stands in for the tag of an audio load.
    loadOrDownload<AudioClip>(*this, group, path, tag, std::move(onLoad), std::move(onProgress), true,
                              [path](const ResInfoPtr& r, const std::string&, const AudioCallback& cb) {
                                  r->BeginLoadAssetAudio(path, cb);
                              });
}

void ResmgrNative::LoadAssetImageAsync(const std::string& group, const std::string& path, std::string tag,
                                       ImageCallback onLoad, ProgressCallback) {
    loadOrDownload<Texture>(*this, group, path, tag, std::move(onLoad), nullptr, false,
                            [path](const ResInfoPtr& r, const std::string&, const ImageCallback& cb) {
                                r->BeginLoadAssetImage(path, cb);
                            });
}

}  // namespace arcroll
