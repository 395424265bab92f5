#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"

namespace arcroll {

// Makes a click on `button` call `method` of `owner` while the owner still exists.
template <class T, class... Args>
void bindClick(engine::ui::Button* button, T* owner, void (T::*method)(Args...), Args... args) {
    if (!button || !owner) {
        return;
    }
    engine::Ref<T> self(owner);
    button->onClick.addListener([self, method, args...] {
        if (T* me = self.get()) {
            (me->*method)(args...);
        }
    });
}

}  // namespace arcroll
