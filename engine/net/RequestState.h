#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/Http.h"

// Private to engine/net: the state one request shares between the main
// thread and the transfer thread.
namespace engine::net {

struct Request::State {
    // Set on the main thread before send(), read-only afterwards.
    std::string url;
    Method method = Method::Get;
    Headers requestHeaders;
    std::string body;
    ResponseKind kind = ResponseKind::Memory;
    std::shared_ptr<ResponseHandler> handler;
    std::uint64_t bodyLimit = 0;
    bool sent = false;

    // Written by the transfer thread; the main thread reads them once `done` is set.
    long code = 0;
    Headers responseHeaders;
    std::string data;
    std::string error;
    std::shared_ptr<AudioClipData> audio;
    std::shared_ptr<Image> image;
    bool responseStarted = false;
    bool handlerRefused = false;
    bool overLimit = false;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Read from any thread.
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::int64_t> expected{-1};

    // Main thread only.
    bool done = false;
};

namespace detail {

// Queues a request on the transfer thread.
void startTransfer(const std::shared_ptr<Request::State>& state);
// Removes a request from the transfer thread; returns once no hook of it can run any more.
void stopTransfer(const std::shared_ptr<Request::State>& state);

}  // namespace detail
}  // namespace engine::net
