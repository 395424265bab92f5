/*
 * Switches toggles on and off and keeps at most one on within a group. An enabled toggle registers
 * with its group and leaves it when disabled; whenever one turns on, the group turns off its other
 * registered members. State and graphic change before any listener runs, so listeners see the new
 * state.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace engine::ui {

void Toggle::awake() {
    showGraphic();
}

void Toggle::onEnable() {
    registeredIn_ = nullptr;  // a clone starts outside every group
    if (ToggleGroup* g = group.get()) {
        g->add(this);
        registeredIn_ = g;
        if (isOn) {
            // If two members start on, the one enabled later stays on.
            g->notifyOn(this);
        }
    }
}

void Toggle::onDisable() {
    Selectable::onDisable();
    if (registeredIn_) {
        // The raw pointer is used only if the Ref still yields the same group; otherwise that
        // group may be gone.
        if (ToggleGroup* g = group.get(); g == registeredIn_) {
            g->remove(this);
        }
        registeredIn_ = nullptr;
    }
}

void Toggle::setGroup(ToggleGroup* g) {
    if (registeredIn_ && group.get() == registeredIn_) {
        registeredIn_->remove(this);
    }
    registeredIn_ = nullptr;
    group = Ref<ToggleGroup>(g);
    if (g && isActiveAndEnabled()) {
        g->add(this);
        registeredIn_ = g;
        if (isOn) {
            g->notifyOn(this);
        }
    }
}

void Toggle::setIsOn(bool on) {
    set(on, true);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    set(on, false);
}

void Toggle::set(bool on, bool notify) {
    if (isOn == on) {
        return;
    }
    isOn = on;
    showGraphic();
    if (on) {
        if (ToggleGroup* g = group.get()) {
            // The others are switched off with notification even when this toggle changes
            // silently. Turning off never reaches this branch, so the calls do not recurse back.
            g->notifyOn(this);
        }
    }
    if (notify) {
        onValueChanged.invoke(on);
    }
}

void Toggle::showGraphic() {
    if (Graphic* g = graphic.get()) {
        g->setEnabled(isOn);
    }
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (!isActiveAndEnabled() || !isInteractable()) {
        return;
    }
    ToggleGroup* g = group.get();
    if (isOn && g && !g->allowSwitchOff) {
        return;  // the one that is on stays on
    }
    setIsOn(!isOn);
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (const auto& r : toggles_) {
        if (Toggle* t = r.get(); t && t->isOn) {
            out.push_back(t);
        }
    }
    return out;
}

void ToggleGroup::setAllTogglesOff() {
    if (!allowSwitchOff) {
        return;
    }
    for (Toggle* t : activeToggles()) {
        t->setIsOn(false);
    }
}

void ToggleGroup::add(Toggle* t) {
    for (const auto& r : toggles_) {
        if (r.get() == t) {
            return;
        }
    }
    toggles_.emplace_back(t);
}

void ToggleGroup::remove(Toggle* t) {
    // Also sweeps out references to toggles that no longer exist.
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.get() == t; });
}

void ToggleGroup::notifyOn(Toggle* on) {
    // Listeners may add or remove toggles while this runs, so it walks a copy.
    const auto copy = toggles_;
    for (const auto& r : copy) {
        if (Toggle* t = r.get(); t && t != on && t->isOn) {
            t->setIsOn(false);
        }
    }
}

}  // namespace engine::ui
