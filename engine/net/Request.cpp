/*
 * Lets the main thread set up, start, stop and read one HTTP request whose state is shared with
 * the transfer thread. The setters fill that state until send() marks it sent and hands it over;
 * after that they do nothing. Result getters give empty values until `done` is set, because the
 * transfer thread may still be writing those fields. Progress and byte counts can be read earlier,
 * as they come from atomics.
 */
#include <algorithm>
#include <cctype>

#include "engine/net/RequestState.h"

namespace engine::net {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, so a plain char above 127 has to
               // become unsigned first.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Header names match without regard to case and the first match wins. A missing header and one
// with an empty value both give an empty string.
std::string findHeader(const Headers& headers, std::string_view name) {
    for (const auto& [k, v] : headers) {
        if (sameName(k, name)) {
            return v;
        }
    }
    return {};
}

const std::string kEmpty;

}  // namespace

void ResponseHandler::onResponse(long, std::optional<std::uint64_t>, const Headers&) {}

Request::Request(std::shared_ptr<State> state) : state_(std::move(state)) {}

Request::~Request() = default;

std::shared_ptr<Request> Request::create(std::string url, Method method) {
    auto state = std::make_shared<State>();
    state->url = std::move(url);
    state->method = method;
    return std::shared_ptr<Request>(new Request(std::move(state)));
}

const std::string& Request::url() const {
    return state_->url;
}
Method Request::method() const {
    return state_->method;
}

void Request::setHeader(std::string name, std::string value) {
    if (state_->sent) {
        return;
    }
    // A repeated name replaces the value and keeps the first spelling: "accept" set after "Accept"
    // leaves one entry, "Accept".
    for (auto& [k, v] : state_->requestHeaders) {
        if (sameName(k, name)) {
            v = std::move(value);
            return;
        }
    }
    state_->requestHeaders.emplace_back(std::move(name), std::move(value));
}

std::string Request::requestHeader(std::string_view name) const {
    return findHeader(state_->requestHeaders, name);
}

void Request::setBody(std::string body) {
    if (!state_->sent) {
        state_->body = std::move(body);
    }
}

void Request::setResponseKind(ResponseKind kind) {
    if (!state_->sent) {
        state_->kind = kind;
    }
}

void Request::setBodyLimit(std::uint64_t bytes) {
    if (!state_->sent) {
        state_->bodyLimit = bytes;
    }
}

void Request::setHandler(std::shared_ptr<ResponseHandler> handler) {
    if (!state_->sent) {
        state_->handler = std::move(handler);
    }
}

const std::shared_ptr<ResponseHandler>& Request::handler() const {
    return state_->handler;
}

void Request::send() {
    if (state_->sent) {
        return;
    }
    // Marked before the hand-over, so the setters are already shut when the transfer thread gets
    // the state.
    state_->sent = true;
    detail::startTransfer(state_);
}

void Request::abort() {
    if (state_->done) {
        return;
    }
    // The transfer must be stopped before `error` is written below, or its thread could write the
    // same fields at that moment.
    if (state_->sent) {
        detail::stopTransfer(state_);
    }
    state_->done = true;
    state_->error = "Request aborted";
}

bool Request::isSent() const {
    return state_->sent;
}
bool Request::isDone() const {
    return state_->done;
}
const std::string& Request::error() const {
    return state_->done ? state_->error : kEmpty;
}
long Request::responseCode() const {
    return state_->done ? state_->code : 0;
}

std::string Request::responseHeader(std::string_view name) const {
    return state_->done ? findHeader(state_->responseHeaders, name) : std::string();
}

const Headers& Request::responseHeaders() const {
    static const Headers none;
    return state_->done ? state_->responseHeaders : none;
}

float Request::downloadProgress() const {
    if (state_->done && state_->error.empty()) {
        return 1.0f;
    }
    if (state_->handler) {
        float p = state_->handler->progress();
        if (p >= 0.0f) {
            return std::min(p, 1.0f);
        }
    }
    // The two loads may come from slightly different moments, which is why the ratio is capped at
    // 1.
    const auto got = state_->received.load(std::memory_order_relaxed);
    const auto total = state_->expected.load(std::memory_order_relaxed);
    // `expected` starts at -1 for an unknown length. With 50 of 200 bytes received the result is
    // 0.25.
    if (total > 0) {
        return std::min(1.0f, static_cast<float>(static_cast<double>(got) / static_cast<double>(total)));
    }
    // Without a length, 0.5 only says that some bytes have arrived.
    return got > 0 ? 0.5f : 0.0f;
}

std::uint64_t Request::downloadedBytes() const {
    return state_->received.load(std::memory_order_relaxed);
}

const std::string& Request::data() const {
    return state_->done ? state_->data : kEmpty;
}

std::shared_ptr<AudioClipData> Request::audioClip() const {
    return state_->done ? state_->audio : nullptr;
}

std::shared_ptr<const Image> Request::texture() const {
    return state_->done ? state_->image : nullptr;
}

}  // namespace engine::net
