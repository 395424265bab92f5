/*
 * Integrates one scroll axis: drags move the position and build up a velocity, and update decays
 * and applies it after release. Every change of position or extents ends in clampPosition.
 */
#include "engine/ui/ScrollMotion.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void ScrollMotion::setExtents(float content, float viewport) {
    content_ = std::max(0.0f, content);
    viewport_ = std::max(0.0f, viewport);
    clampPosition();
}

void ScrollMotion::setPosition(float position) {
    position_ = position;
    velocity_ = 0.0f;
    clampPosition();
}

void ScrollMotion::beginDrag() {
    dragging_ = true;
    velocity_ = 0.0f;
}

void ScrollMotion::drag(float delta, float dt) {
    position_ += delta;
    clampPosition();
    if (dt > 0.0f) {
        // Smoothed so one jittery event does not decide the glide.
        const float v = delta / dt;
        // At dt 0.016 the blend is 0.16, so a 10-unit move (625 units per second) brings a resting
        // velocity to 100.
        velocity_ += (v - velocity_) * std::min(1.0f, dt * 10.0f);
    }
}

void ScrollMotion::endDrag() {
    dragging_ = false;
    if (!inertia) {
        velocity_ = 0.0f;
    }
}

void ScrollMotion::update(float dt) {
    if (dragging_ || dt <= 0.0f || velocity_ == 0.0f) {
        return;
    }
    velocity_ *= std::pow(decelerationRate, dt);
    // Decay alone would approach zero without ending the glide, so slow speeds are cut off.
    if (std::abs(velocity_) < 1.0f) {
        velocity_ = 0.0f;
    }
    position_ += velocity_ * dt;
    clampPosition();
}

void ScrollMotion::clampPosition() {
    const float hi = maxScroll();
    if (position_ < 0.0f || position_ > hi) {
        position_ = std::clamp(position_, 0.0f, hi);
        velocity_ = 0.0f;  // the edge stops a glide
    }
}

}  // namespace engine::ui
