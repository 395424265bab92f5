#pragma once

#include <memory>
#include <type_traits>
#include <typeindex>

namespace engine {
class Component;
}

namespace engine::detail {

// Makes a fresh, unattached copy of a component of one concrete type.
using CloneFn = std::unique_ptr<Component> (*)(const Component&);

// Records the cloner of a concrete component type (once per type).
void registerCloner(std::type_index type, CloneFn fn);
// The cloner of a concrete type, or null when that type never went through addComponent or the registry.
CloneFn findCloner(std::type_index type);

// A copy when the type can be copied, else a default-constructed one.
template <class T>
std::unique_ptr<Component> cloneAs(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(static_cast<const T&>(c));
    } else if constexpr (std::is_default_constructible_v<T>) {
        return std::make_unique<T>();
    } else {
        return nullptr;
    }
}

template <class T>
void ensureCloner() {
    static const bool registered = (registerCloner(typeid(T), &cloneAs<T>), true);
    (void)registered;
}

}  // namespace engine::detail
