#pragma once

// One axis of a scroll view: dragging moves the content, letting go keeps it
// moving with the drag's speed, slowing down by `decelerationRate` per second,
// and the position is held between 0 and the end of the content.
namespace engine::ui {

class ScrollMotion {
public:
    // Sets the extents (content longer than the view scrolls; shorter stays at 0).
    void setExtents(float content, float viewport);
    float position() const { return position_; }
    // Jumps to `position` (clamped) and stops any movement.
    void setPosition(float position);
    float velocity() const { return velocity_; }
    float maxScroll() const { return content_ > viewport_ ? content_ - viewport_ : 0.0f; }
    bool dragging() const { return dragging_; }

    // Starts a drag: any glide stops.
    void beginDrag();
    // Moves by `delta` (content units, positive scrolls towards the end) over `dt` seconds of the drag.
    void drag(float delta, float dt);
    // Lets go; with inertia the content glides on.
    void endDrag();
    // Advances a glide by `dt` seconds.
    void update(float dt);

    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second

private:
    void clampPosition();
    float position_ = 0.0f;
    float velocity_ = 0.0f;
    float content_ = 0.0f;
    float viewport_ = 0.0f;
    bool dragging_ = false;
};

}  // namespace engine::ui
