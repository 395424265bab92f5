/*
 * Keeps one callback per name in a process-wide map and calls it when an event of that name is
 * sent.
 */
#include "game/analytics/Event.h"

#include <map>

#include "game/core/GameLog.h"

namespace arcroll {
namespace {
// std::less<> lets find take a string_view without building a string.
std::map<std::string, Event::Callback, std::less<>>& callbacks() {
    static std::map<std::string, Event::Callback, std::less<>> all;
    return all;
}
}  // namespace

void Event::registerEvent(std::string_view eventName, Callback callback) {
    callbacks()[std::string(eventName)] = std::move(callback);
}

void Event::sendEvent(std::string_view eventName, const EventCallBackData& data) {
    auto it = callbacks().find(eventName);
    // An empty callback counts as none, since calling it would throw.
    if (it == callbacks().end() || !it->second) {
        GameLog::Info("没有此事件：" + std::string(eventName));
        return;
    }
    const Callback callback = it->second;  // a callback may register another
    callback(data);
}

void Event::ResetForTests() {
    callbacks().clear();
}

}  // namespace arcroll
