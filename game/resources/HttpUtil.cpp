/*
 * Runs HTTP requests as tasks started on this component: a request is sent, looked at once a frame
 * until it is done, and its outcome passed to the callback. A file download signs its CDN URL
 * first and then takes the same GET path.
 */
#include "game/resources/HttpUtil.h"

#include "engine/net/Http.h"
#include "engine/platform/Log.h"
#include "game/core/GameClock.h"
#include "game/resources/CdnUrl.h"
#include "game/resources/ResNames.h"

namespace arcroll {

HttpUtil* HttpUtil::s_instance = nullptr;

void HttpUtil::awake() {
    s_instance = this;
}

void HttpUtil::onDestroy() {
    // A later instance may have taken over the pointer in awake and must keep it.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void HttpUtil::reqGet(const std::string& url, Callback callback) {
    startTask(request(url, false, {}, std::move(callback)));
}

void HttpUtil::reqPost(const std::string& url, const std::string& data, Callback callback) {
    startTask(request(url, true, data, std::move(callback)));
}

std::string HttpUtil::getDownFileUrl(const std::string& fileName) const {
    std::string url = CdnUrl::SignWithSettings("/brightmarsh/" + fileName);
    // An empty URL stays empty instead of becoming a bare query.
    if (!url.empty()) {
        url += "?" + std::to_string(GameClock::TimeStampSeconds());
    }
    engine::Log::info("DownScript.down:url = " + url);
    return url;
}

void HttpUtil::downFile(const std::string& fileName, Callback callback) {
    reqGet(getDownFileUrl(fileName), std::move(callback));
}

// Arguments come by value because the coroutine lives on after the call that started it.
engine::Task HttpUtil::request(std::string url, bool post, std::string data, Callback callback) {
    auto r = engine::net::Request::create(url, post ? engine::net::Method::Post : engine::net::Method::Get);
    r->setBodyLimit(ResNames::UnsizedDownloadLimit());
    if (post) {
        r->setBody(std::move(data));
        r->setHeader("Content-Type", "application/json");
    }
    r->send();
    while (!r->isDone()) {
        co_await engine::nextFrame();
    }
    if (r->hasError()) {
        engine::Log::info(r->error() + "\n" + std::string(r->text()));
        if (callback) {
            callback(false, "");
        }
        co_return;
    }
    if (callback) {
        callback(true, std::string(r->text()));
    }
}

}  // namespace arcroll
