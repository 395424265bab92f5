#pragma once

#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class ToggleGroup;

// An on/off control. In a group, turning one on turns the others off; the last
// one on cannot be switched off unless the group allows it. Its graphic (the
// check mark) is shown while it is on.
class Toggle : public Selectable {
public:
    bool isOn = false;
    Ref<ToggleGroup> group;
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    // Changes the state; listeners hear it only when it changed.
    void setIsOn(bool on);
    // Changes the state silently.
    void setIsOnWithoutNotify(bool on);
    // Puts the toggle in `g` (null: none).
    void setGroup(ToggleGroup* g);

    void onPointerClick(const PointerEvent&) override;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    void set(bool on, bool notify);
    void showGraphic();
    ToggleGroup* registeredIn_ = nullptr;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    // The toggles of this group that are on.
    std::vector<Toggle*> activeToggles() const;
    // Turns every toggle of the group off (with notification) when switching off is allowed.
    void setAllTogglesOff();

    // Membership, kept by the toggles themselves.
    void add(Toggle* t);
    void remove(Toggle* t);
    // Called by a toggle that turned on.
    void notifyOn(Toggle* t);

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine::ui
