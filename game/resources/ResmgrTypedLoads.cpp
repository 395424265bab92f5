// The store's typed loads: an entry on the device is loaded at once, any
// other is downloaded into the cache first.
#include "game/resources/ResNames.h"
#include "game/resources/ResmgrNative.h"

namespace arcroll {

namespace {

// How one kind of load goes: the entry's own loader, and the kind's small differences.
template <typename Callback>
struct TypedLoad {
    void (ResInfo::*begin)(std::string tag, Callback onLoad);
    bool needsGroup;         // a group the lists do not hold fails at once
    bool progressAfterLoad;  // progress reaches 1 once an entry on the device is loaded
    bool pathAsTag;          // the entry's loader takes the path in place of the tag
};

constexpr TypedLoad<TextCallback> kText{&ResInfo::BeginLoadTextAsset, true, true, false};
constexpr TypedLoad<BytesCallback> kBytes{&ResInfo::BeginLoadAssetByte, true, true, false};
constexpr TypedLoad<BundleCallback> kBundle{&ResInfo::BeginLoadAssetBundle, true, false, false};
constexpr TypedLoad<AudioCallback> kAudio{&ResInfo::BeginLoadAssetAudio, false, true, true};
constexpr TypedLoad<ImageCallback> kImage{&ResInfo::BeginLoadAssetImage, false, false, true};

// Loads the entry once it is on the device, downloading it first when needed; exactly one
// onLoad, with an empty Result on failure.
template <typename Result, typename Callback>
void loadOrDownload(ResmgrNative& store, const TypedLoad<Callback>& kind, const std::string& group,
                    const std::string& path, const std::string& tag, Callback onLoad,
                    ProgressCallback onProgress) {
    auto load = [begin = kind.begin, loaderTag = kind.pathAsTag ? path : tag](
                    const ResInfoPtr& entry, const Callback& cb) { ((*entry).*begin)(loaderTag, cb); };
    if (store.CheckFileExist(group, path)) {
        load(store.GetResInfo(group, path), onLoad);
        if (kind.progressAfterLoad && onProgress) {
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
            load(res, onLoad);
        },
        std::move(onProgress));
}

// The typed load of `kind` from `group` (answered at once when the kind needs a group the
// lists do not hold).
template <typename Result, typename Callback>
void loadTyped(ResmgrNative& store, const TypedLoad<Callback>& kind, const std::string& group,
               const std::string& path, const std::string& tag, Callback onLoad,
               ProgressCallback onProgress) {
    if (kind.needsGroup && !store.CheckGroupExist(group)) {
        if (onLoad) {
            onLoad(Result{}, tag);
        }
        return;
    }
    loadOrDownload<Result>(store, kind, group, path, tag, std::move(onLoad), std::move(onProgress));
}

}  // namespace

void ResmgrNative::LoadAssetTextAsync(const std::string& group, const std::string& path, std::string tag,
                                      TextCallback onLoad, ProgressCallback onProgress) {
    loadTyped<std::optional<std::string>>(*this, kText, group, path, tag, std::move(onLoad),
                                          std::move(onProgress));
}

void ResmgrNative::LoadAssetByteAsync(const std::string& group, const std::string& path, std::string tag,
                                      BytesCallback onLoad, ProgressCallback onProgress) {
    loadTyped<std::optional<std::string>>(*this, kBytes, group, path, tag, std::move(onLoad),
                                          std::move(onProgress));
}

void ResmgrNative::LoadAssetBundleAsync(const std::string& group, const std::string& path, std::string tag,
                                        BundleCallback onLoad, ProgressCallback onProgress) {
    std::string source = group;
    if (CheckGroupExist(group) && !CheckFileExist(group, path)) {
        // A bundle missing from its group may ship in the configuration group.
        const std::string config = ResNames::RES_GROUP_CONFIG();
        if (CheckFileExist(config, path)) {
            source = config;
        }
    }
    loadTyped<AssetBundlePtr>(*this, kBundle, source, path, tag, std::move(onLoad), std::move(onProgress));
}

void ResmgrNative::LoadAssetAudioAsync(const std::string& group, const std::string& path, std::string tag,
                                       AudioCallback onLoad, ProgressCallback onProgress) {
    loadTyped<AudioClip>(*this, kAudio, group, path, tag, std::move(onLoad), std::move(onProgress));
}

void ResmgrNative::LoadAssetImageAsync(const std::string& group, const std::string& path, std::string tag,
                                       ImageCallback onLoad, ProgressCallback) {
    // An image reports no progress.
    loadTyped<Texture>(*this, kImage, group, path, tag, std::move(onLoad), nullptr);
}

}  // namespace arcroll
