#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollMotion.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

// A window (the viewport, its own rectangle unless set) onto a larger content
// rectangle moved by dragging, gliding on after the drag and held inside its
// range. Content is expected anchored at the viewport's top-left: scrolling
// down moves it up.
class ScrollRect : public Component, public PointerHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;
    UiEvent<glm::vec2> onValueChanged;  // the scroll offsets (x, y) in content units

    // Scroll offsets in content units: 0 at the top (and left), growing as the content moves up (and left).
    glm::vec2 scrollOffset() const { return {h_.position(), v_.position()}; }
    void setScrollOffset(glm::vec2 offset);
    // Stops any glide.
    void stopMovement();
    float velocityY() const { return v_.velocity(); }
    float velocityX() const { return h_.velocity(); }
    // True while a finger holds the content.
    bool dragging() const { return h_.dragging() || v_.dragging(); }
    // The viewport's size as of the last layout pass.
    glm::vec2 viewportSize() const;
    // Re-reads the content and viewport sizes.
    void refreshExtents();

    bool wantsPress() const override { return false; }
    bool wantsDrag() const override { return true; }
    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
    void onScroll(float notches) override;

    // Canvas units one wheel notch moves the content.
    float wheelStep = 160.0f;

    // Advances the glide by `dt` seconds (the update hook passes unscaled time: menus move in a pause).
    void advance(float dt);

protected:
    void update() override;

private:
    void apply();
    ScrollMotion h_;
    ScrollMotion v_;
    glm::vec2 lastApplied_{-1.0f};
};

}  // namespace engine::ui
