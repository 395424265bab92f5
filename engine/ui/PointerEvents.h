#pragma once

#include <glm/vec2.hpp>

namespace engine::ui {

// One pointer event as a UI element sees it. Positions in canvas units (y up).
struct PointerEvent {
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 delta{0.0f};  // movement since the last event of this press
    float deltaTime = 0.0f;
};

// What a component implements to hear the pointer. The UI delivers down, up
// and click to the nearest handler above the graphic that was hit, and drags
// to the nearest handler that wants drags (a scroll view around a button gets
// the drag, the button the click; a drag cancels the click).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool wantsPress() const { return true; }
    virtual bool wantsDrag() const { return false; }
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
    // The mouse wheel over a handler that takes drags (positive notches: rolled away, scroll up).
    virtual void onScroll(float /*notches*/) {}
};

}  // namespace engine::ui
