#pragma once

#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace arcroll {

// The one live component of an ad-side service, published in `slot` by its
// awake and forgotten by its destruction; made on its own scene-surviving
// object named `name` on first use.
template <class T>
class KeptInstance {
public:
    explicit KeptInstance(std::string_view name) : name_(name) {}

    // The live component, created on first use.
    T* get() {
        if (T* live = slot_.get()) {
            return live;
        }
        engine::GameObject* obj = engine::GameObject::create(std::string(name_));
        engine::dontDestroyOnLoad(obj);
        return obj->template addComponent<T>();
    }
    // The live component, or null.
    T* current() const { return slot_.get(); }
    // From the component's awake: the first one becomes the instance.
    void publish(T* self) {
        if (!slot_) {
            slot_ = self;
        }
    }
    // From the component's destruction.
    void forget(T* self) {
        if (slot_.get() == self || !slot_) {
            slot_ = nullptr;
        }
    }

private:
    std::string_view name_;
    engine::Ref<T> slot_;
};

}  // namespace arcroll
