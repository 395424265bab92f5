#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

// A value between minValue and maxValue set by pressing or dragging along the
// slider. The fill rectangle spans from the start to the value and the handle
// sits at the value (both by anchors, set each layout pass).
class Slider : public Selectable {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    // Sets the value (clamped, rounded when wholeNumbers); listeners hear real changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // The value as 0..1 of the range.
    float normalizedValue() const;
    void setNormalizedValue(float n);
    // Moves the fill and handle anchors to the value.
    void updateVisuals();

    bool wantsDrag() const override { return true; }
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;

private:
    void set(float v, bool notify);
    void valueFromPointer(glm::vec2 canvasPoint);
};

}  // namespace engine::ui
