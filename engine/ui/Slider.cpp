/*
 * Keeps a value inside its range and shows it through the anchors of a fill and a handle. Pointer
 * positions become a fraction of the slider's rectangle and go through the same setter as code, so
 * clamping, rounding and notification happen in one place.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat4x4.hpp>

namespace engine::ui {

float Slider::normalizedValue() const {
    if (maxValue == minValue) {
        return 0.0f;
    }
    // A reversed range works too: from 10 to 0, a value of 4 gives -6 / -10 = 0.6.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float n) {
    setValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::setValue(float v) {
    set(v, true);
}

void Slider::setValueWithoutNotify(float v) {
    set(v, false);
}

void Slider::set(float v, bool notify) {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    // NaN would pass through the clamp, so it is replaced by the lower bound.
    v = std::clamp(std::isnan(v) ? lo : v, lo, hi);
    if (wholeNumbers) {
        v = std::round(v);
    }
    // Tested after rounding, so a whole-number slider dragged from 3.1 to 3.4 stays at 3 and sends
    // no event.
    if (v == value) {
        return;
    }
    value = v;
    updateVisuals();
    if (notify) {
        onValueChanged.invoke(v);
    }
}

void Slider::updateVisuals() {
    const float n = normalizedValue();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.get()) {
        // At n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
        fill->anchorMin[axis] = reversed ? 1.0f - n : 0.0f;
        fill->anchorMax[axis] = reversed ? 1.0f : n;
    }
    if (RectTransform* handle = handleRect.get()) {
        const float at = reversed ? 1.0f - n : n;
        handle->anchorMin[axis] = at;
        handle->anchorMax[axis] = at;
    }
}

void Slider::valueFromPointer(glm::vec2 p) {
    RectTransform* rt = getComponent<RectTransform>();
    if (!rt || !isInteractable()) {
        return;
    }
    // The rectangle is measured from the pivot, so the pointer is brought into that space first.
    // With r.x = -100 and width 200, a local x of 50 gives 0.75.
    const glm::vec4 local = glm::inverse(rt->canvasMatrix()) * glm::vec4(p, 0.0f, 1.0f);
    const UiRect& r = rt->rect();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    float n = vertical ? (r.height > 0 ? (local.y - r.y) / r.height : 0.0f)
                       : (r.width > 0 ? (local.x - r.x) / r.width : 0.0f);
    n = std::clamp(n, 0.0f, 1.0f);
    setNormalizedValue(reversed ? 1.0f - n : n);
}

void Slider::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    valueFromPointer(e.position);
}

void Slider::onDrag(const PointerEvent& e) {
    // Interactability is checked on each call, so a slider disabled during a drag stops following.
    valueFromPointer(e.position);
}

}  // namespace engine::ui
