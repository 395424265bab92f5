#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "game/resources/ResTypes.h"
#include "game/resources/StreamHasher.h"

// One request of the resource store's queue, the object that drives it, and
// the streaming handler that resumes downloads into the cache.
namespace arcroll {

// What a download must be; checked while it streams and when it completes.
struct DownloadExpectation {
    std::string hash;       // Base64 SHA-1 the lists announced; empty: nothing announced
    std::int64_t size = 0;  // meaningful only with a hash
    // With nothing announced: the most bytes taken when the server sends no length either.
    std::uint64_t unsizedLimit = 0;  // 0: no limit
    // With nothing announced: the body is a song and must decode before it is kept.
    bool audio = false;
};

class DownTask {
public:
    DownTask(std::string url, std::string path, std::string tag, bool download, LoadCallback onload,
             ProgressCallback progress);

    std::string path;
    std::string tag;
    std::string url;
    LoadCallback onload;
    ProgressCallback onProgress;
    bool download = false;
    bool isDone = false;
    float progress = 0.0f;
    int loggedPercent = -1;  // the progress last written to the log, in whole per cent
    DownloadExpectation expect;

    // A later request of the same file, answered together with the first: every caller
    // waits on its own callbacks, and none may be left without an answer.
    struct Caller {
        std::string tag;
        LoadCallback onload;
        ProgressCallback onProgress;
    };
    std::vector<Caller> joined;

    // Adds a caller to this request (its own tag comes back to it).
    void Join(std::string tag, LoadCallback onLoad, ProgressCallback onProgress);
    // True when some caller listens to the progress.
    bool HasProgressListener() const;
    // Records the progress and forwards it to every caller.
    void OnProgress(float value);
    // Answers every caller once: onload(request, its tag).
    void Deliver(const RequestPtr& request);
    // Marks the task done and calls onload(request, path).
    void OnLoad(const RequestPtr& request);
};
using DownTaskPtr = std::shared_ptr<DownTask>;

// Streams a download into "<path>.temp" and renames it to `path` when the
// response completes. Its response hooks run on the transfer thread; the
// cleanup calls run on the main thread once the request is done or aborted.
class DownloadTaskHandler : public engine::net::ResponseHandler {
public:
    static constexpr std::size_t kReceiveBuffer = 204800;

    // Opens the partial file and adds the Range header for its length to `request`.
    DownloadTaskHandler(std::string path, engine::net::Request& request, DownloadExpectation expect = {});
    ~DownloadTaskHandler() override;

    std::vector<std::function<void()>> StartDownloadEvent;  // raised on the transfer thread

    // Response hooks (transfer thread).
    void onResponse(long code, std::optional<std::uint64_t> contentLength,
                    const engine::net::Headers& headers) override;
    bool onData(const char* data, std::size_t size) override;
    std::string onComplete() override;
    std::string failureText() const override;
    float progress() const override { return GetProgress(); }

    // 0 until the length is known, then CurFileSize / TotalFileSize.
    float GetProgress() const;
    // The finished file's bytes, read on first use (empty when it is missing).
    const std::string& GetData();
    // Nothing: a download has no text.
    std::string GetText() const { return {}; }
    // Closes the partial file (kept for resuming).
    void Clean();
    // Closes and deletes the partial file.
    void CleanTemp();

    // Kibibytes per second, truncated to two decimals.
    float Speed() const;
    std::uint64_t FileSize() const { return TotalFileSize.load(); }
    float DownloadProgress() const { return GetProgress(); }
    // Size and Base64 SHA-1 of the finished file (set by a successful completion).
    std::int64_t finishedSize() const { return finishedSize_; }
    const std::string& finishedHash() const { return finishedHash_; }
    const std::string& tempPath() const { return tempPath_; }

    std::uint64_t mLocalFileSize = 0;
    std::atomic<std::uint64_t> TotalFileSize{0};
    std::atomic<std::uint64_t> CurFileSize{0};
    std::atomic<float> DownloadSpeed{0.0f};

private:
    bool SaveTemp();
    bool openTemp(const char* mode);
    void hashPrefix();

    std::string mPath;
    std::string tempPath_;
    DownloadExpectation expect_;
    std::FILE* mFileStream = nullptr;
    StreamHasher sha1_;
    long code_ = 0;
    std::string failure_;
    std::atomic<bool> discardTemp_{false};          // the partial file is not worth resuming
    bool refused_ = false;                          // the response head was refused: take no byte of it
    std::optional<std::uint64_t> announcedLength_;  // the response's Content-Length
    std::uint64_t limit_ = 0;                       // most bytes taken from a body of unknown length; 0: none
    std::optional<std::string> mData;
    std::int64_t finishedSize_ = 0;
    std::string finishedHash_;
    std::chrono::steady_clock::time_point LastTime;
    std::uint64_t LastDataSize = 0;
    mutable std::mutex cleanMutex_;
};

// Drives one task: a HEAD probe, then the body request, with a watchdog that
// restarts a request that receives nothing for a stall period and gives up
// after the third stall. The watchdog and the probe's limit count real
// (monotonic) time: frame time runs far faster than the network in a headless
// run and stops in a paused one.
class DownTaskRunner {
public:
    using Clock = std::chrono::steady_clock;

    // Sends the HEAD probe at once. `stallSeconds` is both the stall period and the probe's limit.
    explicit DownTaskRunner(DownTaskPtr task, float stallSeconds = 5.0f, int attempts = 3);
    ~DownTaskRunner();

    RequestPtr headWWW;
    RequestPtr www;
    DownTaskPtr task;
    std::shared_ptr<DownloadTaskHandler> handler;
    float mTimer = 5.0f;  // seconds left before the current attempt counts as stalled (as of the last step)
    int mCounter = 3;
    float mTimerNum = 5.0f;
    int mCounterNum = 3;

    void HeadRequest();
    // True once the probe has waited a stall period without an answer.
    bool HeadTimedOut() const;
    // Starts (or restarts) the body request.
    void WebRequest();
    // One watchdog step; true when the request is abandoned. A stall is a whole
    // period without a new byte, at the start or in the middle of the body: a
    // server that sends a little and then nothing must not hold the queue for ever.
    bool Watchdog();
    // Aborts the body request and closes the handler (its partial file is kept).
    void Abort();
    // Deletes the partial file.
    void CleanTemp();

    static bool IsMedia(std::string_view url);
    static bool IsImage(std::string_view url);

private:
    Clock::time_point headSent_;
    Clock::time_point lastActivity_;  // the body request's start or its last new byte
    std::uint64_t lastBytes_ = 0;
};
using DownTaskRunnerPtr = std::unique_ptr<DownTaskRunner>;

}  // namespace arcroll
