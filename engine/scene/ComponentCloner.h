#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeindex>

#include "engine/scene/Component.h"

namespace engine::detail {

// Makes a fresh, unattached copy of a component of one concrete type.
using CloneFn = std::unique_ptr<Component> (*)(const Component&);

// How a concrete type is cloned: `fn` makes the clone; `whole` is false when the
// clone is only default-constructed (its registered fields are copied after).
struct Cloner {
    CloneFn fn = nullptr;
    bool whole = true;
};
// Records the cloner of a concrete component type (once per type).
void registerCloner(std::type_index type, Cloner cloner);
// The cloner of a concrete type; fn is null when that type never went through addComponent or the registry.
Cloner findCloner(std::type_index type);

// Finds out at compile time which per-frame hooks T overrides: naming the
// hook through T gives Component's own member exactly when T does not.
struct HookProbe {
    template <class T>
    static constexpr std::uint8_t mask() {
        std::uint8_t m = 0;
        if constexpr (!requires {
                          { &T::update } -> std::same_as<void (Component::*)()>;
                      }) {
            m |= Component::kUpdateHook;
        }
        if constexpr (!requires {
                          { &T::lateUpdate } -> std::same_as<void (Component::*)()>;
                      }) {
            m |= Component::kLateUpdateHook;
        }
        return m;
    }
    template <class T>
    static void apply(Component& c) {
        c.hookMask_ = mask<T>();
    }
};

template <class T>
void applyHookMask(Component& c) {
    HookProbe::apply<T>(c);
}

// A copy when the type can be copied, else a default-constructed one.
template <class T>
std::unique_ptr<Component> cloneAs(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(static_cast<const T&>(c));
    } else if constexpr (std::is_default_constructible_v<T>) {
        auto fresh = std::make_unique<T>();
        HookProbe::apply<T>(*fresh);
        return fresh;
    } else {
        return nullptr;
    }
}

template <class T>
void ensureCloner() {
    static const bool registered =
        (registerCloner(typeid(T), Cloner{&cloneAs<T>, std::is_copy_constructible_v<T>}), true);
    (void)registered;
}

}  // namespace engine::detail
