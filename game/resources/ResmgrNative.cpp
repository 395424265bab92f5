/*
 * Runs the resource store: it compares the device's file lists with the server's, queues file
 * requests and moves them forward one step per frame. Remote and packaged loads meet in Load,
 * which keeps one task per URL in `taskList` and puts it in `task`; Update moves tasks from there
 * into `runners`, where each passes a probe and then a body request before finishRunner tells its
 * callers. Reads straight from the cache folder go through `frametask` instead and have no URL
 * entry. A URL has to leave `taskList` whenever its task leaves the queue or the runners, or later
 * requests would join a task that no longer runs. No lock guards these lists.
 */
#include "game/resources/ResmgrNative.h"

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/storage/Paths.h"
#include "engine/text/Format.h"
#include "engine/text/Numbers.h"
#include "game/core/DeviceMemory.h"
#include "game/core/GameLog.h"
#include "game/resources/FileUtility.h"
#include "game/resources/ResNames.h"
#include "game/resources/VersionFormat.h"

namespace arcroll {
namespace fs = std::filesystem;

namespace {

// Free bytes on the disk that holds `folder` (or its nearest existing parent).
long long freeDiskBytes(const std::string& folder) {
    std::error_code ec;
    // The cache folder may not exist yet, and fs::space fails on a missing path, so the walk goes
    // up one parent at a time until a call succeeds. A relative path ends as an empty one; an
    // absolute path ends at the root, which is its own parent and needs the break below.
    for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
        const auto info = fs::space(p, ec);
        if (!ec) {
            return static_cast<long long>(std::min<std::uintmax_t>(info.available, LLONG_MAX));
        }
        if (p == p.parent_path()) {
            break;
        }
    }
    return LLONG_MAX;  // nothing to measure: let the writes themselves fail
}

std::unique_ptr<ResmgrNative>& instanceSlot() {
    static std::unique_ptr<ResmgrNative> s;
    return s;
}

}  // namespace

// Creates a default store on first use, and again if Install has left the slot empty. References
// taken earlier do not follow an Install.
ResmgrNative& ResmgrNative::Instance() {
    auto& s = instanceSlot();
    if (!s) {
        s = std::make_unique<ResmgrNative>();
    }
    return *s;
}

std::unique_ptr<ResmgrNative> ResmgrNative::Install(std::unique_ptr<ResmgrNative> store) {
    // The new store is in place before the old one is emptied, so Instance() already gives the new
    // one during the cleanup. Requests dropped from the old queue and runners get no callback. The
    // caller receives the old store and decides how long it lives.
    auto old = std::exchange(instanceSlot(), std::move(store));
    if (old) {
        old->ClearTask();
        old->runners.clear();
    }
    return old;
}

void ResmgrNative::ResetForTests() {
    Install(std::make_unique<ResmgrNative>());
}

ResmgrNative::ResmgrNative() {
    GameLog::DebugLevel = GameLog::EDebugLevel::Debug;
    localurl = engine::Paths::streamingAssetsUrl();
    cacheurl = (engine::Paths::persistentDataPath() / "vercache").string();
    verLocal = std::make_shared<LocalVersion>();
    // Reading the system's memory figures costs about a millisecond of the frame: a burst of
    // requests shares one reading a second.
    availableMemory = [last = std::chrono::steady_clock::time_point{}, mib = 0LL]() mutable {
        const auto now = std::chrono::steady_clock::now();
        // A zero time point means that nothing has been measured yet, so the first call reads the
        // system whatever the clock says. With readings at 0 s and 1.2 s, a call at 0.7 s gets the
        // first figure again.
        if (last == std::chrono::steady_clock::time_point{} || now - last >= std::chrono::seconds(1)) {
            mib = static_cast<long long>(DeviceMemory::GetAvailableMemory());
            last = now;
        }
        return mib;
    };
    // Captures `this` and reads `cacheurl` at each call, so a later change of the cache folder is
    // followed. The function must not outlive the store.
    availableDisk = [this] { return freeDiskBytes(cacheurl); };
    unsizedDownloadLimit = ResNames::UnsizedDownloadLimit();
}

void ResmgrNative::BeginInit(std::string remoteURL, InitCallback onInit, std::vector<std::string> groups,
                             int maxCount) {
    remoteurl = std::move(remoteURL);
    taskMaxCount = maxCount;
    // A fresh list replaces the old one, so entries fetched before this call no longer belong to
    // the store's lists. Local initialisation reports no error through `onInit`: it passes
    // nullopt.
    verLocal = std::make_shared<LocalVersion>();
    verLocal->BeginInit(
        [onInit = std::move(onInit)] {
            engine::Log::info("(ver)onInitLocal");
            if (onInit) {
                onInit(std::nullopt);
            }
        },
        std::move(groups));
}

// Marks in the local lists what differs from the server, then saves them; no game file is
// downloaded here. On an error the local lists stay as they were and `onInit` gets that error.
// Otherwise GetNeedDownloadRes can afterwards collect the marked entries.
void ResmgrNative::InitRemote(InitCallback onInit, std::vector<std::string> groups) {
    engine::Log::info("(ver)initRemote");
    verRemote = std::make_shared<RemoteVersion>();
    // A strong pointer in the callback would make the comparison own itself through its stored
    // callback and never be freed. Replacing `verRemote` with a second call also makes a late
    // answer of the first one end silently at the lock, if nothing else holds it.
    std::weak_ptr<RemoteVersion> weak = verRemote;
    verRemote->BeginInit(
        [this, weak, groups, onInit](const Failure& error) {
            auto remote = weak.lock();  // weak: the comparison keeps this callback
            if (!remote) {
                return;
            }
            if (error) {
                if (onInit) {
                    onInit(error);
                }
                return;
            }
            engine::Log::info("(ver)onInitRemote");
            verLocal->ver = remote->ver;
            for (const auto& g : groups) {
                auto local = verLocal->groups.find(g);
                auto server = remote->groups.find(g);
                if (local == verLocal->groups.end() && server == remote->groups.end()) {
                    engine::Log::warning("group:" + g + " 在服务器和本地均不存在");
                    continue;
                }
                // A group that only the device knows is kept unchanged.
                if (server == remote->groups.end()) {
                    continue;
                }
                // The new group starts with a count of 0, and the loop below raises it once per
                // added file, so count and list grow together.
                if (local == verLocal->groups.end()) {
                    local = verLocal->groups.emplace(g, std::make_shared<VerInfo>(g, "", 0)).first;
                }
                VerInfo& vi = *local->second;
                const auto& sg = server->second;
                engine::Log::info("[ResourceManager] Local version > Remote version " + g + " " +
                                  std::to_string(vi.listverid) + " remote " + std::to_string(remote->ver) +
                                  " count " + std::to_string(sg.filecount));
                // Only a strictly older server list is ignored. With a local list at 12, server
                // version 11 is skipped, while 12 and 13 are compared; an equal version still has
                // its files checked.
                if (remote->ver < vi.listverid) {
                    engine::Log::info("(ResmgrNative) Local version > Remote version " + g);
                    continue;
                }
                vi.grouphash = sg.hash;
                vi.listverid = remote->ver;
                int added = 0;
                int updated = 0;
                // Walks the server's files only, so local entries that the server does not list
                // stay in the group.
                for (const auto& [name, file] : sg.files) {
                    auto it = vi.listfiles.find(name);
                    if (it != vi.listfiles.end()) {
                        if (it->second->hash != file.hash || it->second->size != file.length) {
                            // Only the mark is set: the entry keeps its old hash, size and state,
                            // which still describe the copy on the device. That copy therefore
                            // stays loadable until a download replaces it.
                            it->second->needupdate = true;
                            engine::Log::info("[Version] update:" + name);
                            ++updated;
                        }
                    } else {
                        auto info = std::make_shared<ResInfo>(g, name, file.hash, file.length);
                        // There is no copy on the device yet, so CheckFileExist answers false for
                        // this entry even though it is now in the list.
                        info->state = ResState_UseRemote;
                        info->needupdate = true;
                        vi.listfiles[name] = std::move(info);
                        ++vi.groupfilecount;
                        engine::Log::info("[Version] add:" + name);
                        ++added;
                    }
                }
                engine::Log::info("[ResourceManager]Remote Addcount:" + std::to_string(added) +
                                  ", Updatecount:" + std::to_string(updated));
            }
            // Saving after the loop keeps the marks across a restart, which matters because
            // `listverid` has already moved to the server's version.
            verLocal->Save(groups);
            if (onInit) {
                onInit(std::nullopt);
            }
        },
        groups);
}

// The result shares its entries with the lists, so a change to one is seen in both. Order follows
// `groups`, then the file name; a group named twice gives its files twice. Thumbnail files of
// Windows folders are left out even when marked.
std::vector<ResInfoPtr> ResmgrNative::GetNeedDownloadRes(const std::vector<std::string>& groups) {
    std::vector<ResInfoPtr> out;
    for (const auto& g : groups) {
        auto vi = GetVerInfo(g);
        if (!vi) {
            engine::Log::warning("指定的Group:" + g + " 不存在于版本库中");
            continue;
        }
        for (const auto& [name, info] : vi->listfiles) {
            if (info->needupdate && info->FileName != "Thumbs.db" && info->FileName != "thumbs.db") {
                out.push_back(info);
            }
        }
    }
    return out;
}

bool ResmgrNative::CheckGroupExist(const std::string& group) const {
    return GetVerInfo(group) != nullptr;
}

bool ResmgrNative::CheckResInfoExist(const std::string& group, const std::string& path) const {
    return GetResInfo(group, path) != nullptr;
}

bool ResmgrNative::CheckFileExist(const std::string& group, const std::string& path) const {
    auto info = GetResInfo(group, path);
    // Answers from the lists without touching the disk. An entry marked for update still counts as
    // existing, since its older copy is there.
    return info && info->state != ResState_UseRemote;
}

bool ResmgrNative::CheckFileExistCache(const std::string& group, const std::string& path) const {
    // This check asks the disk rather than the lists. The names are tested first because they are
    // joined into a path, and a refused name simply counts as not found.
    if (!VersionFormat::isSafeGroupName(group) || !VersionFormat::isSafeEntryName(path)) {
        return false;
    }
    std::error_code ec;
    return fs::is_regular_file(cacheurl + "/" + group + "/" + path, ec);
}

ResInfoPtr ResmgrNative::GetResInfo(const std::string& group, const std::string& path) const {
    auto vi = GetVerInfo(group);
    if (!vi) {
        return nullptr;
    }
    auto it = vi->listfiles.find(path);
    return it == vi->listfiles.end() ? nullptr : it->second;
}

VerInfoPtr ResmgrNative::GetVerInfo(const std::string& group) const {
    if (!verLocal) {
        return nullptr;
    }
    auto it = verLocal->groups.find(group);
    return it == verLocal->groups.end() ? nullptr : it->second;
}

// `file` is the full URL, the key of `taskList`, not a path inside a group. A finished or unknown
// request gives 0, the same as one that has just started.
float ResmgrNative::GetProgress(const std::string& file) const {
    auto it = taskList.find(file);
    return it == taskList.end() ? 0.0f : it->second->progress;
}

std::string ResmgrNative::ToString() const {
    return engine::text::formatText("[ResmgrNative loading status] running:{0} - task:{1} - frametask:{2}",
                                    runners.size(), task.size() + runners.size(), frametask.size());
}

// Refusals and unknown groups call `onDown` before this method returns. A file missing from the
// list gets an entry first; if neither a hash nor the remote comparison describes it, the group's
// server list is read before the download starts.
void ResmgrNative::Download(const std::string& group, const std::string& path, DownCallback onDown,
                            ProgressCallback onProgress) {
    if (!VersionFormat::isSafeEntryName(path)) {
        engine::Log::error("(Res)Refused download of an entry outside its group: " + group);
        if (onDown) {
            onDown(nullptr, std::string("refused entry name"));
        }
        return;
    }
    auto vi = GetVerInfo(group);
    if (!vi) {
        if (onDown) {
            onDown(nullptr, "group " + group + " is not held");
        }
        return;
    }
    auto info = GetResInfo(group, path);
    if (!info) {
        // The entry joins the list before anything is downloaded, marked as remote, so it does not
        // pass for a file that is present. It stays there if the download fails.
        info = std::make_shared<ResInfo>(group, path, "", 0);
        info->state = ResState_UseRemote;
        vi->listfiles[path] = info;
        ++vi->groupfilecount;
    }
    if (!info->hash.empty() || announcedByRemoteComparison(*info)) {
        info->Download(std::move(onDown), std::move(onProgress), true);
        return;
    }
    // The lambda holds `info` by shared pointer, so the entry survives even if it is erased from
    // its group while the list is being read. Since the lambda is not mutable, the callbacks are
    // copied into the final Download call.
    serverLists.WhenRead(group, [info, onDown = std::move(onDown), onProgress = std::move(onProgress)](
                                    const RemoteVersion::Group* list, const Failure& error) {
        if (error) {
            if (onDown) {
                onDown(info, error);
            }
            return;
        }
        if (list) {
            if (auto f = list->files.find(info->name); f != list->files.end() && !f->second.hash.empty()) {
                info->hash = f->second.hash;
                info->size = f->second.length;
            }
        }
        if (info->hash.empty()) {
            engine::Log::warning("(Res)The server announces nothing for " + info->group + "/" + info->name +
                                 ": its length and content are checked instead");
        }
        info->Download(onDown, onProgress, true);
    });
}

bool ResmgrNative::announcedByRemoteComparison(const ResInfo& info) const {
    if (!verRemote) {
        return false;
    }
    auto g = verRemote->groups.find(info.group);
    return g != verRemote->groups.end() && g->second.files.count(info.name) > 0;
}

// Acts only on downloaded copies: a packaged file cannot be replaced this way, so it gives false.
// The entry is erased along with the file, so CheckFileExist no longer reports it, and the next
// Download builds a new one without the old hash. Both the group file and the index are saved, so
// the removal lasts beyond this run.
bool ResmgrNative::DropBrokenCopy(const std::string& group, const std::string& path) {
    auto vi = GetVerInfo(group);
    auto info = GetResInfo(group, path);
    if (!vi || !info || info->state != ResState_UseDownloaded) {
        return false;
    }
    engine::Log::error("(Res)The cached copy of " + group + "/" + path +
                       " does not load: deleted, it is downloaded again next time");
    FileUtility::SafeDeleteFile(cacheFile(group + "/" + path));
    vi->listfiles.erase(path);
    vi->groupfilecount = std::max(0, vi->groupfilecount - 1);
    verLocal->SaveGroup(group);
    verLocal->Save();
    return true;
}

void ResmgrNative::Load(const std::string& url, const std::string& path, const std::string& tag,
                        LoadCallback onLoad, ProgressCallback onProgress, bool remote,
                        DownloadExpectation expect) {
    // Only downloads write under the cache folder, so only they need the name check; loads into
    // memory pass. The refused caller hears at once, with a null request.
    if (remote && !VersionFormat::isSafeEntryName(path)) {
        engine::Log::error("(Res)Refused download into a path outside the cache: " + url);
        if (onLoad) {
            onLoad(nullptr, tag);
        }
        return;
    }
    // A second request for a URL in progress joins it: one transfer serves both callers. The
    // joining caller's `expect` is not used, the first one's stands, and `taskcount` does not
    // rise.
    auto it = taskList.find(url);
    if (it != taskList.end()) {
        DownTask& running = *it->second;
        if (running.path != path || running.download != remote) {
            // One answer cannot stand for two different files (with no server every remote
            // URL is the same): this caller fails now instead of receiving the wrong bytes.
            engine::Log::error("(Res)Refused a second file under one URL: " + path + " (" + url + ")");
            if (onLoad) {
                onLoad(nullptr, tag);
            }
            return;
        }
        running.Join(tag, std::move(onLoad), std::move(onProgress));
        return;
    }
    auto t = std::make_shared<DownTask>(url, path, tag, remote, std::move(onLoad), std::move(onProgress));
    // Has to be set before `t` is moved into the queue. The map and the queue share the task, so
    // it can be found by URL while it waits and while it runs.
    t->expect = std::move(expect);
    taskList[url] = t;
    task.push_back(std::move(t));
    ++taskState.taskcount;
}

std::string ResmgrNative::RemoteUrl(const std::string& path) const {
    std::string rel = path;
    // Searches again from the start after each replacement, so longer runs shrink too: "a///b"
    // becomes "a//b", then "a/b". Equal files thus get equal URLs and can share a task.
    for (size_t p; (p = rel.find("//")) != std::string::npos;) {
        rel.replace(p, 2, "/");
    }
    std::string url = remoteurl;
    // Only the first "{0}" is filled. Without a placeholder each path yields the same URL, and
    // Load then refuses a second path while the first is in progress.
    if (auto p = url.find("{0}"); p != std::string::npos) {
        url.replace(p, 3, rel);
    }
    return url;
}

void ResmgrNative::LoadFromRemote(const std::string& path, const std::string& tag, LoadCallback onLoad,
                                  ProgressCallback onProgress, bool download, DownloadExpectation expect) {
    // The store's own limit overwrites what the caller put in this field. With `download` false
    // the answer stays in memory and no cache file is involved.
    expect.unsizedLimit = unsizedDownloadLimit;
    Load(RemoteUrl(path), path, tag, std::move(onLoad), std::move(onProgress), download, std::move(expect));
}

void ResmgrNative::LoadFromStreamingAssets(const std::string& path, const std::string& tag,
                                           LoadCallback onLoad) {
    Load(localurl + "/" + path, path, tag, std::move(onLoad), nullptr, false);
}

void ResmgrNative::LoadFromStreamingAssetsCache(const std::string& path, const std::string& tag,
                                                LoadCallback onLoad) {
    Load("file://" + cacheurl + "/" + path, path, tag, std::move(onLoad), nullptr, false);
}

std::string ResmgrNative::cacheFile(const std::string& path) const {
    // `path` must be relative to the cache folder: joining an absolute one would give that path
    // alone.
    return (fs::path(cacheurl) / path).string();
}

std::string ResmgrNative::LoadFromCacheDirect(const std::string& path) const {
    auto bytes = FileUtility::LoadFile(cacheFile(path), true);
    if (!bytes) {
        // Failure is thrown, not returned, so callers that run inside Update have to catch it, as
        // both frame tasks do.
        throw std::runtime_error("cannot read cache file " + path);
    }
    return *bytes;
}

void ResmgrNative::SaveToCache(const std::string& path, std::string_view data) const {
    const std::string file = cacheFile(path);
    FileUtility::CheckFileAndCreateDirWhenNeeded(file);
    // Opening with trunc empties an earlier copy, so the old content is gone even when the write
    // then fails. A file that cannot be opened also ends in the throw below, because the stream is
    // already in a failed state.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) {
        throw std::runtime_error("cannot write cache file " + path);
    }
}

void ResmgrNative::LoadAssetBundleFromCache(const std::string& path, const std::string& tag,
                                            BundleCallback onLoad) {
    // Nothing is read yet; Update does that on a later step. Unlike Load, equal paths are not
    // merged: two requests read the file twice.
    frametask.push_back(std::make_unique<FrameTaskAssetBundle>(path, tag, std::move(onLoad)));
    ++taskState.taskcount;
}

void ResmgrNative::LoadBytesFromCache(const std::string& path, const std::string& tag, BytesCallback onLoad) {
    frametask.push_back(std::make_unique<FrameTaskBytes>(path, tag, std::move(onLoad)));
    ++taskState.taskcount;
}

void ResmgrNative::WaitForTaskFinish(std::function<void()> finish) {
    // Kept until an Update ends with no queued or running request, so the callback comes from
    // Update even when the store is idle now. Waiting frame tasks do not delay it.
    TaskFinish.push_back(std::move(finish));
}

// Drops waiting requests of each kind, but stops only those running ones that are downloads;
// running loads into memory go on and still answer. Dropped callers are not called. The argument
// is ignored.
void ResmgrNative::ClearTask(const std::string&) {
    for (auto& t : task) {
        taskList.erase(t->url);
    }
    task.clear();
    for (size_t i = 0; i < runners.size();) {
        auto& r = runners[i];
        if (r && r->task->download) {
            taskList.erase(r->task->url);
            // The request is stopped before its partial file is deleted, so that it is no longer
            // writing to that file. The URL is removed first, while the runner still holds the
            // task that names it.
            r->Abort();
            deleteTemp(*r->task);
            runners.erase(runners.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void ResmgrNative::deleteTemp(const DownTask& t) const {
    // Only downloads own a ".temp" file. The error code keeps a file that is absent or cannot be
    // deleted from throwing into Update.
    if (t.download) {
        std::error_code ec;
        fs::remove(cacheFile(t.path) + ".temp", ec);
    }
}

namespace {

// Room a download needs on disk: what is still to come, with a reserve left over so the
// player's data and the version lists can still be written after it.
constexpr long long kDiskReserve = 16ll << 20;

}  // namespace

// Decides from the probe's answer whether the body request may start. Drop ends the request with a
// null answer; Keep means the body request was started and the runner stays in the walk.
ResmgrNative::RunnerStep ResmgrNative::leaveProbe(DownTaskRunner& r) {
    std::optional<long long> announced;
    if (r.headWWW->hasError()) {
        engine::Log::info("跳过检测直接下载试试");
    } else if (auto length = engine::text::parseInt64(r.headWWW->responseHeader("Content-Length"))) {
        _memory = availableMemory ? availableMemory() : -1;
        // Whole mebibytes, rounded down, to match the memory figure: 5.5 MiB counts as 5, so 5
        // available are enough and 4 are not. Without a memory function the reading is -1, which
        // is below each length from 0 up, so the request is dropped.
        _contentLength = *length / 1048576;
        if (_memory < _contentLength) {
            engine::Log::info(engine::text::formatText("内存不足,停止下载,文件大小{0}", _contentLength));
            return RunnerStep::Drop;
        }
        announced = *length;
    }
    const DownTask& t = *r.task;
    if (t.download && availableDisk) {
        // The lists' size wins over the server's word; with neither, the body may grow to the limit.
        long long needed = !t.expect.hash.empty() ? t.expect.size
                           : announced            ? *announced
                                                  : static_cast<long long>(t.expect.unsizedLimit);
        std::error_code ec;
        const auto partial = fs::file_size(cacheFile(t.path) + ".temp", ec);
        if (!ec) {
            // Bytes already in the partial file take no new room; the min keeps the result from
            // going below 0. With 50 MiB expected and 20 on disk, 30 are needed, and with the 16
            // MiB reserve the disk must have 46 free.
            needed -= std::min(needed, static_cast<long long>(partial));
        }
        const long long free = availableDisk();
        if (free < needed + kDiskReserve) {
            engine::Log::error(engine::text::formatText(
                "(Res)Not enough disk space for {0}: {1} bytes needed, {2} free", t.url, needed, free));
            return RunnerStep::Drop;
        }
    }
    r.WebRequest();  // a failed probe or no numeric length: nothing to check, go on
    return RunnerStep::Keep;
}

// Waits for the probe without blocking the frame. An unfinished probe within its time keeps the
// runner; a finished or timed-out one goes on to leaveProbe in the same frame.
ResmgrNative::RunnerStep ResmgrNative::stepProbe(DownTaskRunner& r) {
    if (!r.headWWW) {
        return RunnerStep::Drop;
    }
    if (!r.headWWW->isDone()) {
        // A server that accepts and never answers would hold the probe for ever:
        // after one stall period it counts as a failed probe.
        if (!r.HeadTimedOut()) {
            return RunnerStep::Keep;
        }
        r.headWWW->abort();
    }
    return leaveProbe(r);
}

ResmgrNative::RunnerStep ResmgrNative::stepBody(DownTaskRunner& r) {
    const RequestPtr& www = r.www;
    if (www->isDone()) {
        // Finished means success or failure alike; finishRunner tells them apart.
        return RunnerStep::Deliver;
    }
    DownTask& t = *r.task;
    if (t.HasProgressListener()) {
        const float progress = www->downloadProgress();
        t.OnProgress(progress);
        // One line per whole per cent, not one per frame: each line is a write to the log
        // file, and the frame pays for it while large files stream to the same disk.
        if (const int percent = static_cast<int>(progress * 100.0f);
            t.download && percent != t.loggedPercent) {
            t.loggedPercent = percent;
            GameLog::Debug("(GameLog)=> 下载链接进度 {0} : {1}", t.path, progress);
        }
    }
    // Checked only while the body is unfinished, so an answer that arrived in time is delivered
    // however long it took.
    return r.Watchdog() ? RunnerStep::GiveUp : RunnerStep::Keep;
}

void ResmgrNative::finishRunner(DownTaskRunner& r, RunnerStep how) {
    if (how == RunnerStep::Keep) {
        return;
    }
    const DownTaskPtr t = r.task;
    const RequestPtr www = r.www;
    // Goes before the callbacks: a caller that asks for the same URL again from inside its
    // callback then gets a new task instead of joining this finished one.
    taskList.erase(t->url);
    switch (how) {
        case RunnerStep::Keep:  // stays in the walk: handled above
            return;
        // No body was received, so callers get a null request, and `downloadcount` does not rise
        // as it does for the other two endings.
        case RunnerStep::Drop:
            deleteTemp(*t);
            t->OnProgress(0.0f);
            t->Deliver(nullptr);
            return;
        case RunnerStep::Deliver:
            ++taskState.downloadcount;
            // A failed request is still handed to the callers, so they must test it for an error
            // and not only for null. Its partial file is gone by then and the progress is back at
            // 0.
            if (www->hasError()) {
                r.Abort();
                deleteTemp(*t);
                t->OnProgress(0.0f);
            } else {
                t->OnProgress(www->downloadProgress());
            }
            t->Deliver(www);
            if (t->download) {
                GameLog::Debug("(GameLog)=> 下载完成 {0} : {1}", www->url(), www->downloadProgress());
            }
            return;
        // The stalled request is delivered as it stands, with the progress it reached, after its
        // partial file is deleted.
        case RunnerStep::GiveUp:
            ++taskState.downloadcount;
            deleteTemp(*t);
            t->OnProgress(www->downloadProgress());
            t->Deliver(www);
            if (t->download) {
                GameLog::Debug("(GameLog)=> 下载超过三次结束 {0} : {1}", t->path, www->downloadProgress());
            }
            return;
    }
}

void ResmgrNative::Update() {
    taskFinished = false;
    if (runners.size() < static_cast<size_t>(taskMaxCount) && !task.empty()) {
        // The test above keeps the unsigned subtraction from wrapping. With a limit of 5, 3
        // running and 10 waiting, 2 start now, in the order they were queued.
        size_t start = std::min(static_cast<size_t>(taskMaxCount) - runners.size(), task.size());
        for (size_t n = 0; n < start; ++n) {
            auto t = task.front();
            task.pop_front();
            runners.push_back(std::make_unique<DownTaskRunner>(std::move(t), stallSeconds, stallAttempts));
        }
    }
    // Each request steps through its probe and then its body request; one that ends leaves the
    // walk before its callers hear of it, so a caller that queues or clears requests finds the
    // list whole. One body request is delivered per frame.
    for (size_t i = 0; i < runners.size();) {
        // A runner without a body request is still in its probe. The index stays put after an
        // erase, because the next runner has moved into that place.
        const RunnerStep step = !runners[i]       ? RunnerStep::Drop
                                : runners[i]->www ? stepBody(*runners[i])
                                                  : stepProbe(*runners[i]);
        if (step == RunnerStep::Keep) {
            ++i;
            continue;
        }
        DownTaskRunnerPtr owned = std::move(runners[i]);
        runners.erase(runners.begin() + static_cast<std::ptrdiff_t>(i));
        if (owned) {
            finishRunner(*owned, step);
        }
        // The runners behind this one wait for the next frame. Dropped and given-up requests do
        // not end the walk, so several of them can finish in one frame.
        if (step == RunnerStep::Deliver) {
            break;
        }
    }
    for (size_t i = 0; i < frametask.size();) {
        // Callbacks run inside this call and may queue more frame tasks. Each task sits behind its
        // own pointer, so it does not move when the list grows, and the index stays valid.
        const FrameState st = frametask[i]->Update();
        // Slow ends this frame's walk but leaves the task first in line for its second step. Two
        // queued bundles therefore take four frames, two byte reads take two.
        if (st == FrameState::Slow) {
            break;
        }
        if (st == FrameState::Finish) {
            frametask.erase(frametask.begin() + static_cast<std::ptrdiff_t>(i));
            ++taskState.downloadcount;
            break;
        }
        ++i;
    }
    if (task.empty() && runners.empty()) {
        taskFinished = true;
        if (!TaskFinish.empty()) {
            // The callbacks are moved out first, so one that calls WaitForTaskFinish adds to the
            // emptied list and waits for a later Update instead of changing the list being walked.
            auto finish = std::move(TaskFinish);
            TaskFinish.clear();
            for (auto& f : finish) {
                if (f) {
                    f();
                }
            }
        }
    }
}

FrameTaskAssetBundle::FrameTaskAssetBundle(std::string path_, std::string tag_, BundleCallback onload_)
    : FrameTask(std::move(path_), std::move(tag_)), onload(std::move(onload_)) {}

// Works in two frames: the first reads the file, the second hands it over, so the cost of the read
// and that of the callback do not fall together.
FrameState FrameTaskAssetBundle::Update() {
    if (!started_) {
        // Set before the read, so a failed read is not tried again.
        started_ = true;
        try {
            auto bundle = std::make_shared<AssetBundle>();
            bundle->name = path;
            bundle->bytes = ResmgrNative::Instance().LoadFromCacheDirect(path);
            // Assigned only after the bytes are in, so `request` stays null when the read throws.
            request = std::move(bundle);
        } catch (const std::exception& e) {
            // A missing cache file is a failed load (null bundle next frame), not a broken store step.
            engine::Log::error(std::string("FrameTaskAssetBundle: ") + e.what());
        }
        return FrameState::Slow;
    }
    if (onload) {
        onload(request, tag);
    }
    return FrameState::Finish;
}

FrameTaskBytes::FrameTaskBytes(std::string path_, std::string tag_, BytesCallback onload_)
    : FrameTask(std::move(path_), std::move(tag_)), onload(std::move(onload_)) {}

// Reads and answers in a single step. A failed read is logged and gives the callback nullopt, and
// the task finishes either way, so it cannot block the ones behind it.
FrameState FrameTaskBytes::Update() {
    engine::Log::info("FrameTaskBytes Update: " + path);
    std::optional<std::string> bytes;
    try {
        bytes = ResmgrNative::Instance().LoadFromCacheDirect(path);
    } catch (const std::exception& e) {
        engine::Log::error(e.what());
    }
    if (onload) {
        onload(bytes, tag);
    }
    return FrameState::Finish;
}

}  // namespace arcroll
