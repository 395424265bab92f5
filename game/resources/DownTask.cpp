/*
 * Describes one load and carries it out. DownTask holds the address, the callbacks and the callers
 * who joined later; DownTaskRunner sends the requests for it. Its constructor sends only the HEAD
 * request, so the owner calls WebRequest() for the body and then Watchdog() regularly, which
 * restarts a stalled transfer until the attempts run out.
 */
#include "game/resources/DownTask.h"

#include <utility>

#include "engine/platform/Log.h"
#include "game/resources/ResmgrNative.h"

namespace arcroll {

DownTask::DownTask(std::string url_, std::string path_, std::string tag_, bool download_,
                   LoadCallback onload_, ProgressCallback progress_)
    : path(std::move(path_)),
      tag(std::move(tag_)),
      url(std::move(url_)),
      onload(std::move(onload_)),
      onProgress(std::move(progress_)),
      download(download_) {}

// A further caller for the same task shares its one request but gets the result with its own tag.
void DownTask::Join(std::string tag_, LoadCallback onLoad, ProgressCallback onProgress_) {
    joined.push_back({std::move(tag_), std::move(onLoad), std::move(onProgress_)});
}

bool DownTask::HasProgressListener() const {
    if (onProgress) {
        return true;
    }
    for (const auto& c : joined) {
        if (c.onProgress) {
            return true;
        }
    }
    return false;
}

void DownTask::OnProgress(float value) {
    progress = value;
    if (onProgress) {
        onProgress(value);
    }
    for (const auto& c : joined) {
        if (c.onProgress) {
            c.onProgress(value);
        }
    }
}

void DownTask::Deliver(const RequestPtr& request) {
    // Taken out first: a callback may queue this URL again, and that request is a new one.
    LoadCallback first = std::exchange(onload, nullptr);
    auto rest = std::exchange(joined, {});
    if (first) {
        first(request, tag);
    }
    for (auto& c : rest) {
        if (c.onload) {
            c.onload(request, c.tag);
        }
    }
}

// Unlike Deliver(), this passes the path instead of the tag and leaves the callback in place.
void DownTask::OnLoad(const RequestPtr& request) {
    isDone = true;
    if (onload) {
        onload(request, path);
    }
}

DownTaskRunner::DownTaskRunner(DownTaskPtr task_, float stallSeconds, int attempts)
    : task(std::move(task_)), mTimerNum(stallSeconds), mCounterNum(attempts) {
    // These two count down, while mTimerNum and mCounterNum keep the starting values.
    mTimer = mTimerNum;
    mCounter = mCounterNum;
    HeadRequest();
}

DownTaskRunner::~DownTaskRunner() {
    if (headWWW && !headWWW->isDone()) {
        headWWW->abort();
    }
    if (www && !www->isDone()) {
        www->abort();
    }
}

void DownTaskRunner::HeadRequest() {
    headWWW = engine::net::Request::create(task->url, engine::net::Method::Head);
    headWWW->send();
    headSent_ = Clock::now();
}

// Measured from sending, not from the last activity, since a HEAD answer has no body whose bytes
// could show progress.
bool DownTaskRunner::HeadTimedOut() const {
    return std::chrono::duration<float>(Clock::now() - headSent_).count() >= mTimerNum;
}

void DownTaskRunner::WebRequest() {
    engine::Log::info("开始加载" + task->url);
    www = engine::net::Request::create(task->url);
    const std::string file = ResmgrNative::Instance().cacheurl + "/" + task->path;
    if (task->download) {
        // The handler takes the request by reference, so the request is made first, and the
        // handler is attached before sending.
        handler = std::make_shared<DownloadTaskHandler>(file, *www, task->expect);
        www->setHandler(handler);
    } else {
        // An answer held in memory is bounded too (the limit is set for the server's answers only).
        www->setBodyLimit(task->expect.unsizedLimit);
        if (IsMedia(task->url)) {
            www->setResponseKind(engine::net::ResponseKind::Audio);
        } else if (IsImage(task->url)) {
            www->setResponseKind(engine::net::ResponseKind::Texture);
        }
    }
    www->send();
    // A retry starts with a full stall window and a byte count of zero.
    lastActivity_ = Clock::now();
    lastBytes_ = 0;
    mTimer = mTimerNum;
}

bool DownTaskRunner::Watchdog() {
    if (!www) {
        return false;
    }
    const auto now = Clock::now();
    // A changed byte count restarts the window, so a slow but moving transfer is not cut off. With
    // a 10-second limit and the last byte at second 4, the stall is declared at second 14.
    if (const auto bytes = www->downloadedBytes(); bytes != lastBytes_) {
        lastBytes_ = bytes;
        lastActivity_ = now;
    }
    mTimer = mTimerNum - std::chrono::duration<float>(now - lastActivity_).count();
    // Reaching zero counts as a stall too, or a timer that lands exactly on 0 would never fire.
    if (mTimer > 0.0f) {
        return false;
    }
    // With three attempts, the first two stalls send the request again and the third returns true,
    // meaning the runner has given up.
    --mCounter;
    // The old handler is dropped before WebRequest() makes a new one for the same file.
    Abort();
    if (mCounter < 1) {
        return true;
    }
    WebRequest();  // a download resumes from its partial file
    return false;
}

void DownTaskRunner::Abort() {
    if (www) {
        www->abort();
    }
    if (handler) {
        handler->Clean();
        handler.reset();
    }
}

// Works only while a handler is held; after Abort() it does nothing.
void DownTaskRunner::CleanTemp() {
    if (handler) {
        handler->CleanTemp();
    }
}

// Compares the end of the whole address and is case-sensitive, so ".MP3" or a query string after
// the name does not match.
bool DownTaskRunner::IsMedia(std::string_view url) {
    return url.ends_with(".mp3");
}

bool DownTaskRunner::IsImage(std::string_view url) {
    return url.ends_with(".png") || url.ends_with(".jpg");
}

}  // namespace arcroll
