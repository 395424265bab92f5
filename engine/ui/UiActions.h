#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/GameObject.h"

// Named actions a template can wire to a control ("GameUILayer.onClickBack"):
// the component class registers its method once, a button's template names the
// target object and the action, and the click finds that component on the object.
namespace engine::ui {

namespace UiActions {
using Invoker = std::function<bool(GameObject*)>;
// Registers `invoker` under `name`.
void add(std::string name, Invoker invoker);
// Registers a method of component T: runs it on the first T of the target object.
template <class T>
void add(std::string name, void (T::*method)()) {
    add(std::move(name), [method](GameObject* o) {
        T* t = o ? o->getComponent<T>() : nullptr;
        if (!t) {
            return false;
        }
        (t->*method)();
        return true;
    });
}
// Runs action `name` on `target`; false (and a log line) when the action or its component is missing.
bool invoke(std::string_view name, GameObject* target);
}  // namespace UiActions

}  // namespace engine::ui
