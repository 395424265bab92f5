#pragma once

#include <string>

#include "engine/scene/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// A control the pointer can use. Its target graphic (its own object's graphic
// when none is set) is tinted by state. It is usable when its own flag and
// every canvas group above it allow it.
class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Own flag and canvas groups together.
    bool isInteractable() const { return interactable && groupsAllow_; }
    bool isPressed() const { return pressed_; }
    // The graphic tinted by state.
    Graphic* tintTarget() const;
    // The colour for the current state.
    glm::vec4 stateTint() const;

    // Set by the layout pass from the canvas groups above.
    void setGroupsAllow(bool allow) { groupsAllow_ = allow; }

    void onPointerDown(const PointerEvent&) override { pressed_ = isInteractable(); }
    void onPointerUp(const PointerEvent&) override { pressed_ = false; }

protected:
    void onDisable() override { pressed_ = false; }

private:
    bool groupsAllow_ = true;
    bool pressed_ = false;
};

// A push button: a click (down and up on it without a drag) calls onClick, then the template's action.
class Button : public Selectable {
public:
    UiEvent<> onClick;
    Ref<GameObject> onClickTarget;  // object whose component runs onClickAction
    std::string onClickAction;      // a registered UiActions name ("GameUILayer.onClickBack")

    // Clicks as if by the pointer (when interactable).
    void press();
    void onPointerClick(const PointerEvent&) override { press(); }
};

}  // namespace engine::ui
