#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Transform;
}

namespace arcroll {

// What a registered callback receives.
struct EventCallBackData {
    int data_int = 0;
    std::string data_string;
    bool data_bool = true;
    engine::Transform* data_transform = nullptr;
};

// A string-keyed registry of callbacks.
class Event {
public:
    using Callback = std::function<void(const EventCallBackData&)>;
    // Stores `callback` under `eventName`, replacing an earlier one.
    static void registerEvent(std::string_view eventName, Callback callback);
    // Calls the callback of `eventName` with `data`, or logs that there is none.
    static void sendEvent(std::string_view eventName, const EventCallBackData& data = {});
    // Forgets every callback (tests).
    static void ResetForTests();
};

}  // namespace arcroll
