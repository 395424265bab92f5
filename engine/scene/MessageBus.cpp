/*
 * Delivers named messages to listeners, kept in one list per name in the order they were added. A
 * second map leads from a token to its name, so a listener can be removed by token alone. Removal
 * just marks an entry, and sweep erases marked entries once no send is running, which lets
 * listeners add, remove or send from inside a call. Nothing here takes a lock, so calls must not
 * overlap between threads.
 */
#include "engine/scene/MessageBus.h"

#include <algorithm>

#include "engine/platform/Log.h"

namespace engine {

MessageBus& MessageBus::shared() {
    static MessageBus bus;
    return bus;
}

ListenerToken MessageBus::addListener(std::string_view name, Listener listener) {
    // An empty function would throw when called, so it is refused with 0, a value nextToken_ does
    // not hand out as it starts at 1.
    if (!listener) {
        return 0;
    }
    const ListenerToken token = nextToken_++;
    auto it = lists_.find(name);
    if (it == lists_.end()) {
        it = lists_.emplace(std::string(name), List{}).first;
    }
    auto entry = std::make_unique<Entry>();
    entry->token = token;
    entry->fn = std::move(listener);
    it->second.push_back(std::move(entry));
    names_.emplace(token, std::string(name));
    return token;
}

bool MessageBus::removeListener(ListenerToken token) {
    auto n = names_.find(token);
    if (n == names_.end()) {
        return false;
    }
    // The list is looked up before the erase, which frees the name that n refers to.
    auto it = lists_.find(n->second);
    names_.erase(n);
    if (it == lists_.end()) {
        return false;
    }
    for (auto& e : it->second) {
        if (e->token == token) {
            e->removed = true;
        }
    }
    needsSweep_ = true;
    sweep();
    return true;
}

void MessageBus::removeAll(std::string_view name) {
    auto it = lists_.find(name);
    if (it == lists_.end()) {
        return;
    }
    for (auto& e : it->second) {
        if (!e->removed) {
            e->removed = true;
            names_.erase(e->token);
        }
    }
    needsSweep_ = true;
    sweep();
}

void MessageBus::clear() {
    for (auto& [name, list] : lists_) {
        for (auto& e : list) {
            // Entries are marked and the lists kept, because a listener may call this while send
            // is still looping over one of them.
            e->removed = true;
        }
    }
    names_.clear();
    needsSweep_ = true;
    sweep();
}

void MessageBus::send(std::string_view name, const std::any& payload) {
    auto it = lists_.find(name);
    if (it == lists_.end()) {
        return;
    }
    // Map nodes stay put when other names are added, and entries are only
    // erased when no dispatch runs, so indexing stays valid; the count is
    // fixed up front so listeners added now wait for the next message.
    List& list = it->second;
    const std::size_t count = list.size();
    ++dispatchDepth_;
    for (std::size_t i = 0; i < count; ++i) {
        // The entry is reached by its own pointer because a listener may grow the vector and move
        // its elements. A listener that removes itself stays allocated until the sweep, so its
        // running function is not destroyed.
        Entry* e = list[i].get();
        if (e->removed) {
            continue;
        }
        // A throwing listener must not stop the others, nor skip the decrement below: the depth
        // would stay above zero and sweep would never erase again.
        try {
            e->fn(payload);
        } catch (const std::exception& ex) {
            Log::error("message '" + std::string(name) + "' listener failed: " + ex.what());
        } catch (...) {
            Log::error("message '" + std::string(name) + "' listener failed: unknown exception");
        }
    }
    --dispatchDepth_;
    sweep();
}

std::size_t MessageBus::listenerCount(std::string_view name) const {
    auto it = lists_.find(name);
    if (it == lists_.end()) {
        return 0;
    }
    // Marked entries can linger during a dispatch, so the list's size would count too many.
    return static_cast<std::size_t>(
        std::count_if(it->second.begin(), it->second.end(), [](const auto& e) { return !e->removed; }));
}

void MessageBus::sweep() {
    // In a nested send the inner call ends at depth 1 and returns here; the outer one reaches 0
    // and erases.
    if (!needsSweep_ || dispatchDepth_ > 0) {
        return;
    }
    for (auto it = lists_.begin(); it != lists_.end();) {
        std::erase_if(it->second, [](const auto& e) { return e->removed; });
        it = it->second.empty() ? lists_.erase(it) : std::next(it);
    }
    needsSweep_ = false;
}

void MessageBus::reportPayloadMismatch(const std::string& name) {
    Log::warning("message '" + name + "': the payload is not of the type the listener takes");
}

}  // namespace engine
