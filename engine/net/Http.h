#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The HTTP client. Transfers run on one background thread (curl's multi
// interface); their results are handed to the main thread by Http::poll(),
// which the frame calls once. Until then a finished transfer still reads as
// running, so game code sees results only at one point of the frame.
// file:// URLs are served the same way (the packaged and cached folders).
namespace engine::net {

enum class Method { Get, Head, Post };

// What a request does with its body when no streaming handler is set.
enum class ResponseKind {
    Memory,   // keep the body in memory (data()/text())
    Audio,    // keep it as an encoded audio clip (audioClip())
    Texture,  // decode it as an image (texture()); an undecodable body gives no texture
};

using Headers = std::vector<std::pair<std::string, std::string>>;

// An encoded audio clip as received: the audio layer decodes the bytes.
struct AudioClipData {
    std::string name;      // the URL it came from until its owner names it
    std::string mimeType;  // "audio/mpeg" for .mp3
    std::string bytes;
};

// A decoded image, 8-bit RGBA rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// A body consumer that sees the bytes as they arrive. Every hook runs on the
// transfer thread, never on the main thread; the handler must only touch its own state.
class ResponseHandler {
public:
    virtual ~ResponseHandler() = default;
    // The response head is in: status code (0 for file://), announced body length, headers.
    virtual void onResponse(long code, std::optional<std::uint64_t> contentLength, const Headers& headers);
    // A piece of the body; false stops the transfer as failed.
    virtual bool onData(const char* data, std::size_t size) = 0;
    // The body is complete; a non-empty result turns the request into a failure with that text.
    virtual std::string onComplete() { return {}; }
    // Why onData refused, used as the request's error text (empty: a generic text).
    virtual std::string failureText() const { return {}; }
    // 0..1, or negative to let the request compute its progress from byte counts.
    virtual float progress() const { return -1.0f; }
};

// One HTTP or file request. Create, configure, send(); then read its state on
// the main thread. Setters only work before send().
class Request {
public:
    // A new unsent request.
    static std::shared_ptr<Request> create(std::string url, Method method = Method::Get);
    ~Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    const std::string& url() const;
    Method method() const;

    // Adds a request header (a second call with the same name replaces it).
    void setHeader(std::string name, std::string value);
    // The request header `name`, or empty.
    std::string requestHeader(std::string_view name) const;
    // The body of a POST.
    void setBody(std::string body);
    // What to do with the body when there is no streaming handler.
    void setResponseKind(ResponseKind kind);
    // Fails the transfer once its body passes `bytes` (0: no limit), so an endless
    // answer cannot fill memory or disk.
    void setBodyLimit(std::uint64_t bytes);
    // Streams the body into `handler` instead of memory.
    void setHandler(std::shared_ptr<ResponseHandler> handler);
    const std::shared_ptr<ResponseHandler>& handler() const;

    // Starts the transfer in the background; a second call does nothing.
    void send();
    // Stops the transfer. When it returns no handler hook runs any more; the
    // request reads as done with the error "Request aborted".
    void abort();

    bool isSent() const;
    // True once Http::poll() has handed the result over (or after abort()).
    bool isDone() const;
    // Empty on success; "HTTP/1.1 <code> <reason>" for an HTTP error status,
    // otherwise the transfer's failure text.
    const std::string& error() const;
    bool hasError() const { return !error().empty(); }
    // HTTP status code; 0 before the response or for file:// URLs.
    long responseCode() const;
    // A response header by name (case-insensitive), or empty.
    std::string responseHeader(std::string_view name) const;
    const Headers& responseHeaders() const;

    // 0..1: the handler's progress, else received bytes over the announced
    // length (0.5 once data arrived when no length was announced); 1 when done.
    float downloadProgress() const;
    // Body bytes received so far (thread-safe).
    std::uint64_t downloadedBytes() const;

    // The body of a Memory request (empty otherwise).
    const std::string& data() const;
    std::string_view text() const { return data(); }
    // The clip of an Audio request that succeeded, else null.
    std::shared_ptr<AudioClipData> audioClip() const;
    // The image of a Texture request whose body decoded, else null.
    std::shared_ptr<const Image> texture() const;

    struct State;

private:
    explicit Request(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

namespace Http {

// Hands every transfer finished since the last call to the main thread. Call once per frame.
void poll();
// Makes the running Engine call poll() at the start of every frame (once per Engine),
// and makes its fixed steps wait for running transfers when it is set to wait for I/O.
void installFramePoll();
// Transfers sent and not yet handed over.
std::size_t pendingCount();
// Transfers sent and still running on the transfer thread (not yet finished).
std::size_t inFlightCount();
// A transfer that receives nothing for `seconds` (real time; 30 unless set) fails with curl's
// "Operation too slow" text: no request waits for ever, also where no watchdog of the game
// watches it. Applies to transfers started afterwards.
void setStallTimeout(int seconds);
// Trusts the certificates in `pemFile` instead of the system store (tests with their own CA).
void setCaFile(const std::filesystem::path& pemFile);
// "HTTP/1.1 <code> <reason>" with the standard reason phrase.
std::string statusText(long code);

}  // namespace Http
}  // namespace engine::net
