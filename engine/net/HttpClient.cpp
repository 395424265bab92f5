// The transfer thread: one curl multi handle that runs every request, and the
// hand-over of finished requests to the main thread (Http::poll).
#include <stb/stb_image.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/RequestState.h"

namespace engine::net {
namespace {

using StatePtr = std::shared_ptr<Request::State>;

// Header lines arrive with their line ending, so the right side also drops CR and LF.
std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return std::string(s);
}

// curl calls this on the transfer thread with one header line at a time. Returning anything but
// the full size would fail the transfer, so lines without a colon, such as the blank line ending
// the head, are skipped but still counted as taken.
size_t onHeaderLine(char* buffer, size_t size, size_t count, void* user) {
    auto* state = static_cast<Request::State*>(user);
    const std::string_view line(buffer, size * count);
    if (line.starts_with("HTTP/")) {
        state->responseHeaders.clear();  // a redirect or an interim answer starts a new head
        return size * count;
    }
    // Only the first colon splits, so a value that holds colons itself, such as a URL, stays
    // whole.
    const auto colon = line.find(':');
    if (colon != std::string_view::npos) {
        state->responseHeaders.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return size * count;
}

// Runs its work once per request, at the first body piece or, for an empty body, from
// finishTransfer(). Waiting until then means redirects have been followed and responseHeaders
// holds the final head.
void startResponse(Request::State* state) {
    if (state->responseStarted) {
        return;
    }
    state->responseStarted = true;
    curl_easy_getinfo(state->easy, CURLINFO_RESPONSE_CODE, &state->code);
    // curl reports -1 when no length was announced; the handler then gets an empty optional rather
    // than a huge unsigned number.
    curl_off_t length = -1;
    curl_easy_getinfo(state->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    state->expected.store(length, std::memory_order_relaxed);
    if (state->handler) {
        std::optional<std::uint64_t> announced;
        if (length >= 0) {
            announced = static_cast<std::uint64_t>(length);
        }
        state->handler->onResponse(state->code, announced, state->responseHeaders);
    }
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<Request::State*>(user);
    const size_t n = size * count;
    startResponse(state);
    // Checked before the piece is stored or handed on, so nothing beyond the limit gets through.
    // With a limit of 100 and 90 received, a piece of 10 passes and a piece of 11 is refused
    // whole.
    if (state->bodyLimit > 0 && state->received.load(std::memory_order_relaxed) + n > state->bodyLimit) {
        state->overLimit = true;
        return CURL_WRITEFUNC_ERROR;
    }
    if (state->handler) {
        if (!state->handler->onData(data, n)) {
            // curl reports both refusals as the same write error; these flags let finishTransfer()
            // tell them apart.
            state->handlerRefused = true;
            return CURL_WRITEFUNC_ERROR;
        }
    } else {
        state->data.append(data, n);
    }
    state->received.fetch_add(n, std::memory_order_relaxed);
    return n;
}

// Asks stb for four channels whatever the source has, which is why the copy below is always width
// * height * 4 bytes. A 2 x 3 image gives 24. Returns null when the body cannot be decoded.
std::shared_ptr<Image> decodeImage(const std::string& bytes) {
    int w = 0;
    int h = 0;
    int channels = 0;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        return nullptr;
    }
    auto image = std::make_shared<Image>();
    image->width = w;
    image->height = h;
    image->rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return image;
}

// Settles a finished transfer: its error text and its decoded result.
void finishTransfer(Request::State* state, CURLcode result) {
    curl_easy_getinfo(state->easy, CURLINFO_RESPONSE_CODE, &state->code);
    // An HTTP error status wins over curl's own result, and in that case neither onComplete() nor
    // any decoding runs.
    if (state->code >= 400) {
        state->error = Http::statusText(state->code);
    } else if (result != CURLE_OK) {
        if (state->overLimit) {
            state->error = "Body longer than " + std::to_string(state->bodyLimit) + " bytes";
        } else if (state->handlerRefused) {
            state->error = state->handler->failureText();
            if (state->error.empty()) {
                state->error = "Download aborted by its response handler";
            }
        } else {
            // The error buffer holds the more detailed text but may be empty; the generic text for
            // the code is the fallback.
            state->error = state->errorBuffer[0] ? state->errorBuffer : curl_easy_strerror(result);
        }
    } else {
        // A response without a body never reached onBody(), so the handler gets its onResponse()
        // here, before onComplete().
        startResponse(state);
        if (state->handler) {
            state->error = state->handler->onComplete();
        } else if (state->kind == ResponseKind::Audio) {
            auto clip = std::make_shared<AudioClipData>();
            clip->name = state->url;
            clip->mimeType = "audio/mpeg";
            clip->bytes = std::move(state->data);
            state->data.clear();
            state->audio = std::move(clip);
        } else if (state->kind == ResponseKind::Texture) {
            // Decoding happens on the transfer thread, which keeps its cost out of the frame.
            state->image = decodeImage(state->data);
        }
    }
    // curl uses the header list without copying it, so it can be freed only now that the transfer
    // is over.
    if (state->headerList) {
        curl_slist_free_all(state->headerList);
        state->headerList = nullptr;
    }
}

// Set once the client has been destroyed at exit. Other statics (the resource
// store) may stop their requests later in the exit sequence; they must find no
// transfer left rather than a client that is gone. A plain bool stays readable.
bool g_clientGone = false;

// Owns the curl multi handle and the thread that drives it. A request moves from incoming_ to
// active_ to finished_, and poll() then marks it done; stop() can take it out at any of these
// points. The lists are shared under mutex_, while curl transfers are driven by the thread alone.
class Client {
public:
    Client() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        // Started last, because run() uses multi_ straight away.
        thread_ = std::thread([this] { run(); });
    }

    ~Client() {
        g_clientGone = true;
        stop_ = true;
        // Ends a wait in curl_multi_poll() at once, so the join need not sit out its timeout.
        curl_multi_wakeup(multi_);
        thread_.join();
        // The thread has been joined, so active_ needs no lock. Easy handles have to leave the
        // multi handle before that is cleaned up.
        for (auto& s : active_) {
            curl_multi_remove_handle(multi_, s->easy);
            curl_easy_cleanup(s->easy);
            s->easy = nullptr;
            if (s->headerList) {
                curl_slist_free_all(s->headerList);
            }
        }
        curl_multi_cleanup(multi_);
        curl_global_cleanup();
    }

    void start(const StatePtr& state) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(state);
            ++pending_;
            commands_ = true;
        }
        // curl allows this call from another thread. A wakeup sent while the thread is not waiting
        // makes its next wait return immediately, so the new request is not delayed.
        curl_multi_wakeup(multi_);
    }

    // Must not be called from the transfer thread, such as from a handler hook: for an active
    // transfer it waits for that same thread to let go.
    void stop(const StatePtr& state) {
        std::unique_lock lock(mutex_);
        // Not yet picked up, or already finished: curl holds nothing for it, so removing it from
        // the list is enough.
        if (eraseFrom(incoming_, state) || eraseFrom(finished_, state)) {
            --pending_;
            return;
        }
        // In no list means never started or already handed over, so pending_ must not be lowered
        // again.
        if (std::find(active_.begin(), active_.end(), state) == active_.end()) {
            return;
        }
        aborts_.push_back(state);
        commands_ = true;
        curl_multi_wakeup(multi_);
        // The wait releases mutex_, which the transfer thread needs to take the transfer out of
        // active_. Once it is out, its callbacks can no longer run.
        removed_.wait(lock,
                      [&] { return std::find(active_.begin(), active_.end(), state) == active_.end(); });
        // It may have finished meanwhile; then it must not be handed over any more.
        eraseFrom(finished_, state);
        // If the transfer finished by itself, the abort may still be queued and must not be acted
        // on later.
        eraseFrom(aborts_, state);
        --pending_;
    }

    void poll() {
        // The frame polls far more often than transfers finish: skip the lock when nothing is new.
        if (!finishedAny_.exchange(false)) {
            return;
        }
        std::vector<StatePtr> ready;
        {
            std::lock_guard lock(mutex_);
            ready.swap(finished_);
            pending_ -= ready.size();
        }
        for (auto& s : ready) {
            s->done = true;
        }
    }

    size_t pending() {
        std::lock_guard lock(mutex_);
        return pending_;
    }

    // Leaves out finished transfers that await poll(), which pending() still counts. With one
    // incoming, two active and one finished, this gives 3 and pending() gives 4.
    size_t inFlight() {
        std::lock_guard lock(mutex_);
        return incoming_.size() + active_.size();
    }

    void setStallTimeout(int seconds) {
        std::lock_guard lock(mutex_);
        // curl takes a low-speed time of 0 as no timeout at all, so 1 is the smallest value let
        // through.
        stallSeconds_ = std::max(1, seconds);
    }

    void setCaFile(std::string file) {
        std::lock_guard lock(mutex_);
        caFile_ = std::move(file);
    }

private:
    static bool eraseFrom(std::vector<StatePtr>& list, const StatePtr& state) {
        auto it = std::find(list.begin(), list.end(), state);
        if (it == list.end()) {
            return false;
        }
        list.erase(it);
        return true;
    }

    // Called with mutex_ held, since it reads stallSeconds_ and caFile_. curl is given raw
    // pointers into the state, which stay valid because active_ shares ownership until the
    // transfer ends.
    void configure(Request::State* s) {
        CURL* e = curl_easy_init();
        s->easy = e;
        curl_easy_setopt(e, CURLOPT_URL, s->url.c_str());
        // Lets collectFinished() get from a curl handle back to its request.
        curl_easy_setopt(e, CURLOPT_PRIVATE, s);
        // Keeps curl from using signals for timeouts, which do not mix with threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 8L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
        // Together with the next option: less than 1 byte per second over stallSeconds_ fails the
        // transfer.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, stallSeconds_);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s->errorBuffer);
        // Certificates and host names are always checked; a test CA may replace the system store.
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile_.empty()) {
            curl_easy_setopt(e, CURLOPT_CAINFO, caFile_.c_str());
        }
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeaderLine);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, s);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, s);
        // The largest receive buffer this libcurl takes: fewer, larger pieces for
        // the handlers (a download writes and hashes each piece).
        curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 512L * 1024L);
        switch (s->method) {
            case Method::Head:
                curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
                break;
            case Method::Post:
                curl_easy_setopt(e, CURLOPT_POST, 1L);
                // curl does not copy the body, so it must stay unchanged until the transfer ends.
                // The explicit size below lets it contain zero bytes.
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, s->body.data());
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s->body.size()));
                break;
            case Method::Get:
                break;
        }
        for (const auto& [k, v] : s->requestHeaders) {
            s->headerList = curl_slist_append(s->headerList, (k + ": " + v).c_str());
        }
        if (s->headerList) {
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, s->headerList);
        }
    }

    void takeCommands() {
        // Cleared before the lists are read, so a command queued after this point sets it again
        // and is seen in the next round.
        if (!commands_.exchange(false)) {
            return;
        }
        std::vector<StatePtr> adds;
        std::vector<StatePtr> aborts;
        {
            std::lock_guard lock(mutex_);
            adds.swap(incoming_);
            aborts.swap(aborts_);
            // Moving from incoming_ to active_ under one lock means stop() cannot catch a request
            // between the two lists.
            for (auto& s : adds) {
                configure(s.get());
                active_.push_back(s);
            }
        }
        for (auto& s : adds) {
            curl_multi_add_handle(multi_, s->easy);
        }
        if (aborts.empty()) {
            return;
        }
        // The curl handle goes first and the entry in active_ second, because stop() returns as
        // soon as that entry is gone and promises that no hook runs afterwards.
        for (auto& s : aborts) {
            curl_multi_remove_handle(multi_, s->easy);
            curl_easy_cleanup(s->easy);
            s->easy = nullptr;
            if (s->headerList) {
                curl_slist_free_all(s->headerList);
                s->headerList = nullptr;
            }
        }
        {
            std::lock_guard lock(mutex_);
            for (auto& s : aborts) {
                eraseFrom(active_, s);
            }
        }
        removed_.notify_all();
    }

    void collectFinished() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) {
                continue;
            }
            // Copied out first, because the message is no longer valid once its handle is removed.
            CURL* e = msg->easy_handle;
            const CURLcode result = msg->data.result;
            Request::State* raw = nullptr;
            curl_easy_getinfo(e, CURLINFO_PRIVATE, &raw);
            // Needs the easy handle, so it comes before the cleanup. It also runs without the
            // lock, so decoding an image does not block callers on the main thread.
            finishTransfer(raw, result);
            curl_multi_remove_handle(multi_, e);
            curl_easy_cleanup(e);
            raw->easy = nullptr;
            std::lock_guard lock(mutex_);
            auto it = std::find_if(active_.begin(), active_.end(),
                                   [&](const StatePtr& p) { return p.get() == raw; });
            if (it != active_.end()) {
                // Added to finished_ before being erased from active_, so the state always has an
                // owner while raw is in use.
                finished_.push_back(*it);
                active_.erase(it);
                finishedAny_ = true;
            }
        }
        // A stop() may be waiting for a transfer that has just ended by itself.
        removed_.notify_all();
    }

    void run() {
        while (!stop_) {
            takeCommands();
            int running = 0;
            curl_multi_perform(multi_, &running);
            collectFinished();
            // Sleeps until there is network activity, a wakeup from start(), stop() or the
            // destructor, or 500 ms have passed.
            curl_multi_poll(multi_, nullptr, 0, 500, nullptr);
        }
    }

    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    // Signalled after transfers have left active_; stop() waits on it.
    std::condition_variable removed_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> commands_{false};     // adds or aborts wait in the lists
    std::atomic<bool> finishedAny_{false};  // finished_ may hold transfers
    std::string caFile_;
    long stallSeconds_ = 30;
    // Raised by start(), lowered by poll() or stop(), once per request. Guarded by mutex_, like
    // the lists below.
    size_t pending_ = 0;
    std::vector<StatePtr> incoming_;
    // Requests here are normally still in active_ too, until the transfer thread has released
    // their handles.
    std::vector<StatePtr> aborts_;
    std::vector<StatePtr> active_;
    std::vector<StatePtr> finished_;
};

// Created on first use, which also starts the thread; even asking for a count does so.
Client& client() {
    static Client c;
    return c;
}

}  // namespace

namespace detail {
void startTransfer(const std::shared_ptr<Request::State>& state) {
    if (!g_clientGone) {
        client().start(state);
    }
}
void stopTransfer(const std::shared_ptr<Request::State>& state) {
    if (!g_clientGone) {
        client().stop(state);
    }
}
}  // namespace detail

namespace Http {
void poll() {
    if (!g_clientGone) {
        client().poll();
    }
}
std::size_t pendingCount() {
    // Once the client is gone nothing can finish any more, so zero keeps callers from waiting on
    // it.
    return g_clientGone ? 0 : client().pending();
}
std::size_t inFlightCount() {
    return g_clientGone ? 0 : client().inFlight();
}
void setStallTimeout(int seconds) {
    client().setStallTimeout(seconds);
}
void setCaFile(const std::filesystem::path& pemFile) {
    client().setCaFile(pemFile.string());
}
}  // namespace Http

}  // namespace engine::net
