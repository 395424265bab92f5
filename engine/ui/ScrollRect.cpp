/*
 * Feeds drags, wheel notches and frame updates into two independent scroll axes and moves the
 * content to match. Offset changes, drags and updates end in apply, which writes the content's
 * position and notifies listeners.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/scene/Time.h"

namespace engine::ui {

glm::vec2 ScrollRect::viewportSize() const {
    if (RectTransform* vp = viewport.get()) {
        return vp->rect().size();
    }
    if (RectTransform* own = getComponent<RectTransform>()) {
        return own->rect().size();
    }
    return {0.0f, 0.0f};
}

void ScrollRect::refreshExtents() {
    const glm::vec2 view = viewportSize();
    const glm::vec2 size = content ? content->rect().size() : glm::vec2(0.0f);
    // Content sized by sizeDelta is known before its first layout pass.
    const glm::vec2 contentSize = content ? glm::max(size, content->sizeDelta) : size;
    // A disabled axis gets a content length of 0, so its range is empty and its offset stays 0.
    h_.setExtents(horizontal ? contentSize.x : 0.0f, view.x);
    v_.setExtents(vertical ? contentSize.y : 0.0f, view.y);
    h_.inertia = v_.inertia = inertia;
    h_.decelerationRate = v_.decelerationRate = decelerationRate;
}

void ScrollRect::setScrollOffset(glm::vec2 offset) {
    refreshExtents();
    h_.setPosition(offset.x);
    v_.setPosition(offset.y);
    apply();
}

void ScrollRect::stopMovement() {
    // Setting an axis to its own position keeps the offset and clears the velocity.
    h_.setPosition(h_.position());
    v_.setPosition(v_.position());
}

void ScrollRect::onScroll(float notches) {
    // Positive notches scroll back towards the start: with wheelStep 160, one notch takes an
    // offset of 400 to 240. The wheel moves the horizontal axis only when vertical is off.
    const glm::vec2 offset = scrollOffset();
    const float step = notches * wheelStep;
    setScrollOffset(
        {vertical ? offset.x : offset.x - step, vertical ? offset.y - step : offset.y});  // held in range
}

void ScrollRect::onBeginDrag(const PointerEvent&) {
    refreshExtents();
    h_.beginDrag();
    v_.beginDrag();
}

void ScrollRect::onDrag(const PointerEvent& e) {
    // A finger moving up (positive y) pulls the content up: further down the list.
    if (horizontal) {
        h_.drag(-e.delta.x, e.deltaTime);
    }
    if (vertical) {
        v_.drag(e.delta.y, e.deltaTime);
    }
    apply();
}

void ScrollRect::onEndDrag(const PointerEvent&) {
    h_.endDrag();
    v_.endDrag();
}

void ScrollRect::advance(float dt) {
    refreshExtents();
    h_.update(dt);
    v_.update(dt);
    apply();
}

void ScrollRect::update() {
    advance(Time::unscaledDeltaTime());
}

void ScrollRect::apply() {
    const glm::vec2 offset = scrollOffset();
    if (RectTransform* c = content.get()) {
        // Growing offsets move the content left and up, hence the sign on x alone. A disabled axis
        // keeps the content's own coordinate.
        c->anchoredPosition = {horizontal ? -offset.x : c->anchoredPosition.x,
                               vertical ? offset.y : c->anchoredPosition.y};
    }
    if (offset != lastApplied_) {
        // Stored before the event, so a listener that sets the same offset again does not trigger
        // another one.
        lastApplied_ = offset;
        onValueChanged.invoke(offset);
    }
}

}  // namespace engine::ui
