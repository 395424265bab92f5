// ResInfo's operations on the store: downloading an entry into the cache and
// loading its current copy, with the conversions of each typed result.
#include "engine/crypto/Crypto.h"
#include "engine/platform/Log.h"
#include "engine/text/Format.h"
#include "game/resources/FileUtility.h"
#include "game/resources/ResmgrNative.h"

namespace arcroll {

namespace {

// What the lists announce for an entry's download. The server's own list, when the
// last remote comparison read it, wins: an entry marked for update still carries
// the hash of the copy it replaces.
DownloadExpectation announced(const ResInfo& r) {
    DownloadExpectation expect;
    expect.audio = DownTaskRunner::IsMedia(r.name);
    // A remote entry counts only when it has a hash. Hash and size come from the same list,
    // because a mix of the two lists could describe a file that exists nowhere.
    if (const auto& remote = ResmgrNative::Instance().verRemote) {
        if (auto g = remote->groups.find(r.group); g != remote->groups.end()) {
            if (auto f = g->second.files.find(r.name);
                f != g->second.files.end() && !f->second.hash.empty()) {
                expect.hash = f->second.hash;
                expect.size = f->second.length;
                return expect;
            }
        }
    }
    // With a hash in neither list, only the audio flag is set here.
    if (!r.hash.empty()) {
        expect.hash = r.hash;
        expect.size = r.size;
    }
    return expect;
}

}  // namespace

// Marks the entry as needing an update before the request starts and clears the mark only once
// bytes have arrived, so a failed or dropped download leaves it marked. The lambda holds a shared
// pointer to the entry, which must therefore be owned by one, and keeps it alive until the request
// ends.
void ResInfo::Download(DownCallback onDown, ProgressCallback onProgress, bool UpdateVerInfo) {
    auto self = shared_from_this();
    DownloadExpectation expect = announced(*this);
    needupdate = true;
    const std::string rel = group + "/" + name;
    ResmgrNative::Instance().LoadFromRemote(
        rel, "",
        [self, onDown = std::move(onDown), UpdateVerInfo](const RequestPtr& req, const std::string&) {
            Failure error;
            // An exception in here becomes the error text, so onDown is still called with a
            // result.
            try {
                if (!req) {
                    error = "download dropped: " + self->group + "/" + self->name;
                } else if (req->hasError()) {
                    // The store reports a failed transfer as what it is, not as a zero-size success.
                    error = req->error();
                } else {
                    // A DownloadTaskHandler supplies the size and hash of what it finished; with
                    // another handler the body in memory is measured and hashed instead.
                    auto handler = std::dynamic_pointer_cast<DownloadTaskHandler>(req->handler());
                    const std::int64_t got =
                        handler ? handler->finishedSize() : static_cast<std::int64_t>(req->data().size());
                    self->size = got;
                    // An empty body changes only the size: hash, state and needupdate keep their
                    // values, and the size of 0 is turned into a failure below.
                    if (got >= 1) {
                        self->hash =
                            handler ? handler->finishedHash() : engine::crypto::sha1Base64(req->data());
                        self->state = ResState_UseDownloaded;
                        self->needupdate = false;
                    }
                    if (self->size == 0) {
                        error = "下载size==0" + req->url();
                        FileUtility::SafeDeleteFile(ResmgrNative::Instance().cacheurl + "/" + self->group +
                                                    "/" + self->name);
                    }
                }
                // Saved only after the fields above have changed, since the lists are written from
                // them. If the cache folder cannot be created, the exception lands in the catch
                // below and is reported through onDown as well.
                if (UpdateVerInfo && !error) {
                    auto& store = ResmgrNative::Instance();
                    store.verLocal->SaveGroup(self->group);
                    store.verLocal->Save();
                }
            } catch (const std::exception& e) {
                error = std::string(e.what());
            }
            if (error) {
                engine::Log::error("(Res)Download of " + self->group + "/" + self->name +
                                   " failed: " + *error);
            }
            // Called outside the try, so an exception thrown by the callback is not mistaken for a
            // download error.
            if (onDown) {
                onDown(self, error);
            }
        },
        std::move(onProgress), true, std::move(expect));
}

// Picks the copy by the bits of state. Bit 1 is tested before bit 2, so a state of 3 would read
// the packaged copy; with neither bit set, onRefused runs before this call returns. That is why
// the callers' refusal lambdas may capture their locals by reference, while the load handlers,
// which can run later, capture by value.
bool ResInfo::requestCopy(const std::string& tag, LoadCallback handler,
                          const std::function<void()>& onRefused) {
    const std::string rel = group + "/" + name;
    auto& store = ResmgrNative::Instance();
    if (state & 1) {
        store.LoadFromStreamingAssets(rel, tag, std::move(handler));
    } else if (state & 2) {
        store.LoadFromStreamingAssetsCache(rel, tag, std::move(handler));
    } else {
        engine::Log::error("这个资源不能加载: " + rel);
        onRefused();
        return false;
    }
    return true;
}

namespace {

// An empty tag becomes the entry's path: group "resources" and name "Songs/a.mp3" give
// "resources/Songs/a.mp3".
std::string tagOr(const ResInfo& r, std::string tag) {
    return tag.empty() ? r.group + "/" + r.name : tag;
}

// A null request is one that was dropped, so it is tested before its error.
bool usable(const RequestPtr& req) {
    return req && !req->hasError();
}

}  // namespace

void ResInfo::BeginLoadAssetBundle(std::string tag, BundleCallback onLoad) {
    tag = tagOr(*this, std::move(tag));
    auto self = shared_from_this();
    requestCopy(
        tag,
        [self, onLoad](const RequestPtr& req, const std::string& t) {
            AssetBundlePtr bundle;
            // An empty body is treated like a failed request, so a bundle handed to onLoad has at
            // least one byte.
            if (usable(req) && !req->data().empty()) {
                auto b = std::make_shared<AssetBundle>();
                b->name = self->name;
                b->bytes = req->data();
                bundle = std::move(b);
                engine::Log::info(
                    engine::text::formatText("(Res) Success create asset bundle from memory, tag: {0}", t));
            } else {
                engine::Log::error(
                    engine::text::formatText("(Res) Failed create asset bundle from memory, tag: {0}", t));
                // The state stops naming the local copy that has just failed to load.
                self->state = ResState_UseRemote;
            }
            if (onLoad) {
                onLoad(bundle, t);
            }
        },
        [&] {
            if (onLoad) {
                onLoad(nullptr, tag);
            }
        });
}

void ResInfo::BeginLoadAssetAudio(std::string tag, AudioCallback onLoad) {
    tag = tagOr(*this, std::move(tag));
    auto self = shared_from_this();
    requestCopy(
        tag,
        [self, onLoad](const RequestPtr& req, const std::string& t) {
            auto data = usable(req) ? req->audioClip() : nullptr;
            AudioClip clip;
            if (data && !data->bytes.empty()) {
                // The clip streams from these bytes after the request is gone, so it gets a shared
                // buffer of its own.
                auto bytes =
                    std::make_shared<std::vector<std::uint8_t>>(data->bytes.begin(), data->bytes.end());
                clip = engine::AudioClip::songFromMemory(self->name, std::move(bytes));
            }
            if (clip) {
                engine::Log::info(engine::text::formatText("(Res) Success create asset Audio, tag: {0}", t));
            } else {
                engine::Log::error(engine::text::formatText("(Res) Failed create asset Audio, tag: {0}", t));
                // A dropped or failed request says nothing about the stored bytes, so the copy is
                // left alone then.
                if (usable(req)) {
                    // The bytes came but do not decode: a cached copy is garbage, fetch it anew next time.
                    ResmgrNative::Instance().DropBrokenCopy(self->group, self->name);
                }
            }
            if (onLoad) {
                onLoad(clip, t);
            }
        },
        [&] {
            if (onLoad) {
                onLoad(nullptr, tag);
            }
        });
}

void ResInfo::BeginLoadAssetImage(std::string tag, ImageCallback onLoad) {
    tag = tagOr(*this, std::move(tag));
    auto self = shared_from_this();
    requestCopy(
        tag,
        [self, onLoad](const RequestPtr& req, const std::string& t) {
            Texture texture = usable(req) ? req->texture() : nullptr;
            // A null texture covers both a failed request and a body that gave no image; either
            // one takes the entry off its local copy.
            if (!texture) {
                self->state = ResState_UseRemote;
            }
            if (onLoad) {
                onLoad(texture, t);
            }
        },
        [&] {
            if (onLoad) {
                onLoad(nullptr, tag);
            }
        });
}

// Tells failure from emptiness: a failed request gives nullopt, an empty body an empty string, and
// both are logged. Callers that need content must test for both. The entry itself is not changed,
// so the handler does not hold it.
void ResInfo::BeginLoadAssetByte(std::string tag, BytesCallback onLoad) {
    tag = tagOr(*this, std::move(tag));
    requestCopy(
        tag,
        [onLoad](const RequestPtr& req, const std::string& t) {
            std::optional<std::string> bytes;
            if (usable(req)) {
                bytes = req->data();
            }
            if (!bytes || bytes->empty()) {
                engine::Log::error(
                    engine::text::formatText("(Res) Failed create asset bundle from memory, tag: {0}", t));
            }
            if (onLoad) {
                onLoad(bytes, t);
            }
        },
        [&] {
            if (onLoad) {
                onLoad(std::nullopt, tag);
            }
        });
}

void ResInfo::BeginLoadTextAsset(std::string tag, TextCallback onLoad) {
    tag = tagOr(*this, std::move(tag));
    auto self = shared_from_this();
    requestCopy(
        tag,
        [self, onLoad](const RequestPtr& req, const std::string& t) {
            std::optional<std::string> text;
            if (usable(req)) {
                text = req->data();
            }
            // Empty text also switches the state, yet it reaches onLoad as an empty string, not as
            // nullopt.
            if (!text || text->empty()) {
                self->state = ResState_UseRemote;
            }
            if (onLoad) {
                onLoad(text, t);
            }
        },
        [&] {
            if (onLoad) {
                onLoad(std::nullopt, tag);
            }
        });
}

// Calls onLoad only with non-empty text. A failed request, an empty body or a refused load ends
// without a call, so a caller must not wait on this callback to learn that loading is over.
void ResInfo::BeginLoadString(std::string tag, TextCallback onLoad) {
    tag = tagOr(*this, std::move(tag));
    requestCopy(
        tag,
        [onLoad](const RequestPtr& req, const std::string& t) {
            if (usable(req) && !req->data().empty() && onLoad) {
                onLoad(req->data(), t);
            }
        },
        [] {});
}

}  // namespace arcroll
