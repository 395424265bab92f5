#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

// A list of callbacks a control calls (onClick, onValueChanged). Safe against
// listeners added or removed while it is being invoked.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Adds a listener; returns its token.
    std::uint64_t addListener(Listener fn) {
        listeners_.push_back({++next_, std::move(fn)});
        return next_;
    }
    // Removes the listener added under `token`.
    void removeListener(std::uint64_t token) {
        std::erase_if(listeners_, [token](const Entry& e) { return e.token == token; });
    }
    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    // Calls every listener, in the order added, on a copy of the list.
    void invoke(Args... args) const {
        const auto copy = listeners_;
        for (const Entry& e : copy) {
            e.fn(args...);
        }
    }

private:
    struct Entry {
        std::uint64_t token;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    std::uint64_t next_ = 0;
};

}  // namespace engine::ui
