#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/resources/DownTask.h"
#include "game/resources/ResVersion.h"
#include "game/resources/ServerLists.h"
#include "game/resources/VersionFileWriter.h"

// The versioned resource store: the version lists, one request queue that
// runs at most taskMaxCount requests at a time, driven once per frame, and
// the typed loads that find a file wherever its current copy is.
namespace arcroll {

class TaskState {
public:
    int taskcount = 0;      // requests and frame tasks ever queued
    int downloadcount = 0;  // requests and frame tasks finished
    float per() const { return taskcount == 0 ? 0.0f : static_cast<float>(downloadcount) / taskcount; }
    void Clear(int queued, int running) {
        taskcount = queued + running;
        downloadcount = running;
    }
    std::string ToString() const { return std::to_string(downloadcount) + "/" + std::to_string(taskcount); }
};

enum class FrameState { Nothing = 0, Slow = 1, Finish = 2 };

// A cache read done a step per frame.
class FrameTask {
public:
    FrameTask(std::string path_, std::string tag_) : path(std::move(path_)), tag(std::move(tag_)) {}
    virtual ~FrameTask() = default;
    virtual FrameState Update() = 0;
    std::string path;
    std::string tag;
};

class FrameTaskAssetBundle : public FrameTask {
public:
    FrameTaskAssetBundle(std::string path, std::string tag, BundleCallback onload);
    FrameState Update() override;
    BundleCallback onload;

private:
    bool started_ = false;
    AssetBundlePtr request;  // the bundle being made; ready the frame after it starts
};

class FrameTaskBytes : public FrameTask {
public:
    FrameTaskBytes(std::string path, std::string tag, BytesCallback onload);
    FrameState Update() override;
    BytesCallback onload;
};

class ResmgrNative {
public:
    // The process-wide store, created on first use.
    static ResmgrNative& Instance();
    // Puts `store` in the place of the process-wide store (null: the next Instance() makes a
    // fresh one) and hands back the store it replaces, its requests dropped and its downloads
    // aborted, so no callback of it runs any more.
    static std::unique_ptr<ResmgrNative> Install(std::unique_ptr<ResmgrNative> store);
    // Installs a fresh store (tests and benchmarks).
    static void ResetForTests();

    std::deque<DownTaskPtr> task;
    std::vector<DownTaskRunnerPtr> runners;
    std::vector<std::unique_ptr<FrameTask>> frametask;
    std::map<std::string, DownTaskPtr> taskList;
    std::string localurl;
    std::string remoteurl;
    std::string cacheurl;
    int taskMaxCount = 5;
    bool taskFinished = true;
    std::shared_ptr<LocalVersion> verLocal;
    std::shared_ptr<RemoteVersion> verRemote;
    TaskState taskState;
    long long _memory = -1;
    long long _contentLength = -1;
    std::vector<std::function<void()>> TaskFinish;
    // Free memory in mebibytes, asked before each body request.
    std::function<long long()> availableMemory;
    // Free bytes on the cache folder's disk, asked before each download's body request.
    std::function<long long()> availableDisk;
    // A request that receives nothing for this long (real time) is restarted; the HEAD probe
    // may take as long. Tests set small values.
    float stallSeconds = 5.0f;
    int stallAttempts = 3;
    // The most bytes a download takes when neither the lists nor the server announce its size
    // (the setting "unsizedDownloadLimitMb").
    std::uint64_t unsizedDownloadLimit = 64ull << 20;
    // The server's group lists read this session for entries the local lists do not know.
    ServerLists serverLists;
    // Puts the cached version files on disk off the frame.
    std::unique_ptr<VersionFileWriter> versionFiles = std::make_unique<VersionFileWriter>();

    // Stores the remote URL (with its "{0}"), runs the local initialisation, then onInit(nullopt).
    void BeginInit(std::string remoteURL, InitCallback onInit, std::vector<std::string> groups, int maxCount);
    // Compares the lists with the server's (see RemoteVersion) and saves them.
    void InitRemote(InitCallback onInit, std::vector<std::string> groups);
    // Entries of `groups` marked for update (Thumbs.db excluded).
    std::vector<ResInfoPtr> GetNeedDownloadRes(const std::vector<std::string>& groups);

    bool CheckGroupExist(const std::string& group) const;
    bool CheckResInfoExist(const std::string& group, const std::string& path) const;
    // The entry exists and a copy is on the device.
    bool CheckFileExist(const std::string& group, const std::string& path) const;
    // A file exists in the cache folder for the entry.
    bool CheckFileExistCache(const std::string& group, const std::string& path) const;
    ResInfoPtr GetResInfo(const std::string& group, const std::string& path) const;
    VerInfoPtr GetVerInfo(const std::string& group) const;
    // Recorded progress of the queued request keyed `file`, else 0.
    float GetProgress(const std::string& file) const;
    std::string ToString() const;

    // Typed loads: each ends in exactly one onLoad (null/nullopt on failure).
    void LoadAssetTextAsync(const std::string& group, const std::string& path, std::string tag,
                            TextCallback onLoad, ProgressCallback onProgress);
    void LoadAssetByteAsync(const std::string& group, const std::string& path, std::string tag,
                            BytesCallback onLoad, ProgressCallback onProgress);
    void LoadAssetBundleAsync(const std::string& group, const std::string& path, std::string tag,
                              BundleCallback onLoad, ProgressCallback onProgress);
    void LoadAssetAudioAsync(const std::string& group, const std::string& path, std::string tag,
                             AudioCallback onLoad, ProgressCallback onProgress);
    void LoadAssetImageAsync(const std::string& group, const std::string& path, std::string tag,
                             ImageCallback onLoad, ProgressCallback onProgress);

    // Downloads an entry into the cache. An entry the lists do not know (or know without a
    // hash) is created from the server's own group list first, so the body is checked
    // against what the server announced.
    void Download(const std::string& group, const std::string& path, DownCallback onDown,
                  ProgressCallback onProgress);
    // The queue's only entrance. A second request of a URL already queued joins it: one
    // request, and every caller is answered.
    void Load(const std::string& url, const std::string& path, const std::string& tag, LoadCallback onLoad,
              ProgressCallback onProgress, bool remote, DownloadExpectation expect = {});
    // The server's URL of `path` (remoteurl with "{0}" replaced, "//" made "/").
    std::string RemoteUrl(const std::string& path) const;
    void LoadFromRemote(const std::string& path, const std::string& tag, LoadCallback onLoad,
                        ProgressCallback onProgress, bool download, DownloadExpectation expect = {});
    void LoadFromStreamingAssets(const std::string& path, const std::string& tag, LoadCallback onLoad);
    void LoadFromStreamingAssetsCache(const std::string& path, const std::string& tag, LoadCallback onLoad);
    // The whole cache file at `path`; throws when it cannot be read.
    std::string LoadFromCacheDirect(const std::string& path) const;
    // Writes `data` to the cache file at `path`.
    void SaveToCache(const std::string& path, std::string_view data) const;
    void LoadAssetBundleFromCache(const std::string& path, const std::string& tag, BundleCallback onLoad);
    void LoadBytesFromCache(const std::string& path, const std::string& tag, BytesCallback onLoad);

    // The per-frame step. Its watchdogs count real time, never frame time.
    void Update();
    // A cached copy that turned out unusable (it does not decode or parse): deletes the file
    // and drops the entry, so the next load downloads it again. False when the entry has no
    // cached copy (a packaged copy is never deleted).
    bool DropBrokenCopy(const std::string& group, const std::string& path);
    // Runs `finish` the next time the queue is found empty.
    void WaitForTaskFinish(std::function<void()> finish);
    // Forgets queued requests and aborts running downloads; no callback of them runs.
    void ClearTask(const std::string& exclude = "");
    void SetCacheUrl(std::string url) { cacheurl = std::move(url); }
    // Waits until every queued version file is written; the write failures since the last call, or empty.
    std::string FlushVersionFiles() { return versionFiles->flush(); }

    ResmgrNative();
    ResmgrNative(const ResmgrNative&) = delete;
    ResmgrNative& operator=(const ResmgrNative&) = delete;

private:
    // A request runs in two stages, its HEAD probe and then its body request; each frame's
    // step decides whether it stays in flight or how it ends.
    enum class RunnerStep {
        Keep,     // still in flight
        Drop,     // ends unanswered: no probe to wait for, or no memory or disk for the body
        Deliver,  // the body request ended: its answer goes out (one per frame)
        GiveUp,   // the watchdog gave up on it: the last attempt's answer goes out
    };
    RunnerStep stepProbe(DownTaskRunner& r);
    // Leaves the probe stage: checks memory and disk, then starts the body request or drops the task.
    RunnerStep leaveProbe(DownTaskRunner& r);
    RunnerStep stepBody(DownTaskRunner& r);
    // Answers the callers of a request that left the walk, as `how` says.
    void finishRunner(DownTaskRunner& r, RunnerStep how);
    // Deletes the partial file of a download that failed: it is never resumed.
    void deleteTemp(const DownTask& t) const;
    std::string cacheFile(const std::string& path) const;
    // The last remote comparison read the server's word on this entry.
    bool announcedByRemoteComparison(const ResInfo& info) const;
};

}  // namespace arcroll
