/*
 * Chooses a control's tint, with disabled taking precedence over pressed, and runs a button's
 * click from either the pointer or code.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/UiActions.h"

namespace engine::ui {

Graphic* Selectable::tintTarget() const {
    if (Graphic* g = targetGraphic.get()) {
        return g;
    }
    return getComponent<Graphic>();
}

glm::vec4 Selectable::stateTint() const {
    if (!isInteractable()) {
        return disabledColor.toVec4();
    }
    return pressed_ ? pressedColor.toVec4() : normalColor.toVec4();
}

void Button::press() {
    if (!isActiveAndEnabled() || !isInteractable()) {
        return;
    }
    onClick.invoke();
    if (!onClickAction.empty()) {
        // Without an onClickTarget the action runs on the button's own object.
        UiActions::invoke(onClickAction, onClickTarget ? onClickTarget.get() : gameObject());
    }
}

}  // namespace engine::ui
