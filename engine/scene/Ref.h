#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "engine/scene/RecycledBlocks.h"

namespace engine {

class Transform;

namespace detail {
// Shared by an object and every Ref to it; flipped once, the moment the object is destroyed.
struct Liveness {
    bool alive = true;
};
using LivenessPtr = std::shared_ptr<Liveness>;
}  // namespace detail

// Base of everything a Ref can point at (GameObject, Component). The liveness
// block is made once per object, so taking and checking refs never allocates; the
// blocks are recycled (RecycledBlocks.h), so making objects in play need not either.
class Trackable {
public:
    // False from the moment the object is destroyed (before its memory goes).
    bool isAlive() const { return liveness_->alive; }
    // The block refs share with this object.
    const detail::LivenessPtr& liveness() const { return liveness_; }

protected:
    Trackable()
        : liveness_(std::allocate_shared<detail::Liveness>(detail::LivenessAllocator<detail::Liveness>{})) {}
    // A copy is a new object with a liveness of its own.
    Trackable(const Trackable&) : Trackable() {}
    Trackable& operator=(const Trackable&) { return *this; }
    ~Trackable() { liveness_->alive = false; }
    // Makes every ref to this object read empty.
    void markDestroyed() { liveness_->alive = false; }

private:
    detail::LivenessPtr liveness_;
};

// The liveness a ref to `p` follows. A Transform follows its GameObject.
inline const detail::LivenessPtr& refLiveness(const Trackable* p) {
    return p->liveness();
}
const detail::LivenessPtr& refLiveness(const Transform* t);

// A weak reference to a GameObject, a Component (any type) or a Transform. It
// reads empty from the moment its target is destroyed:
//     if (auto self = ref.get()) self->close();
template <class T>
class Ref {
public:
    // An empty ref, or one to `p` (implicit, so a T* can be stored directly).
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) {
            live_ = refLiveness(p);
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.target()), live_(other.livenessBlock()) {}

    // The target, or null once it was destroyed (or never set).
    T* get() const { return live_ && live_->alive ? ptr_ : nullptr; }
    // True while the target lives.
    explicit operator bool() const { return get() != nullptr; }
    // Throws std::logic_error on an empty ref (the frame logs it and goes on).
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    // Forgets the target.
    void reset() {
        ptr_ = nullptr;
        live_.reset();
    }

    // The pointer last set, even when its target is gone (for identity and remapping only).
    T* target() const { return ptr_; }
    const detail::LivenessPtr& livenessBlock() const { return live_; }

    // Refs compare by their live targets: a ref to a destroyed object equals nullptr.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* checked() const {
        T* p = get();
        if (!p) {
            throw std::logic_error("access through an empty or destroyed reference");
        }
        return p;
    }

    T* ptr_ = nullptr;
    detail::LivenessPtr live_;
};

}  // namespace engine
