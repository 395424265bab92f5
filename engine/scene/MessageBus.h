#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// Identifies one listener for removal. 0 means none.
using ListenerToken = std::uint64_t;

// Screens that must react to each other's events talk through named messages.
// A payload is any value (an int song id, a struct...), or empty.
// Dispatch is safe against changes made by listeners: a listener removed during
// a dispatch is not called later in it, one added during a dispatch is not called in it.
class MessageBus {
public:
    using Listener = std::function<void(const std::any& payload)>;

    MessageBus() = default;
    MessageBus(const MessageBus&) = delete;
    MessageBus& operator=(const MessageBus&) = delete;

    // The game's bus.
    static MessageBus& shared();

    // Calls `listener` for every message `name` sent from now on.
    ListenerToken addListener(std::string_view name, Listener listener);
    // A listener that takes the payload as T; a message whose payload is not a T is logged and skipped.
    template <class T, class F>
    ListenerToken addListenerOf(std::string_view name, F&& fn) {
        std::string key(name);
        return addListener(name, [key, f = std::forward<F>(fn)](const std::any& payload) mutable {
            if (const T* value = std::any_cast<T>(&payload)) {
                f(*value);
            } else {
                reportPayloadMismatch(key);
            }
        });
    }
    // Removes a listener; false when the token is unknown (or already removed).
    bool removeListener(ListenerToken token);
    // Removes every listener of `name`.
    void removeAll(std::string_view name);
    // Removes every listener.
    void clear();

    // Calls each listener of `name` in the order they were added.
    void send(std::string_view name, const std::any& payload = {});
    // Number of listeners of `name`.
    std::size_t listenerCount(std::string_view name) const;

private:
    struct Entry {
        ListenerToken token;
        Listener fn;
        bool removed = false;
    };
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using List = std::vector<std::unique_ptr<Entry>>;

    static void reportPayloadMismatch(const std::string& name);
    void sweep();

    std::unordered_map<std::string, List, StringHash, std::equal_to<>> lists_;
    std::unordered_map<ListenerToken, std::string> names_;
    ListenerToken nextToken_ = 1;
    int dispatchDepth_ = 0;
    bool needsSweep_ = false;
};

}  // namespace engine
