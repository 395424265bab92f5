#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/CanvasScaler.h"

namespace engine::ui {

// A root of UI drawn over the screen. The canvas is `reference` units wide and
// high at the reference screen and scales with the screen by `match`. Canvases
// draw in `sortingOrder` (ties in scene order); later ones lie on top.
class Canvas : public Component {
public:
    glm::vec2 referenceResolution = kReferenceResolution;
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    // The scale of the last layout pass.
    const CanvasScale& scale() const { return scale_; }
    void setScale(const CanvasScale& s) { scale_ = s; }

private:
    CanvasScale scale_;
};

// Keeps its RectTransform stretched over the screen's safe area (the part clear of notches and rounded
// corners).
class SafeArea : public Component {};

// Fades and locks a whole subtree: alpha multiplies every graphic below,
// interactable=false makes every control below ignore the pointer (while still
// catching it), blocksRaycasts=false lets the pointer pass through to what lies
// behind. Groups below inherit unless ignoreParentGroups.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Clips the graphics below it to its own rectangle (axis-aligned on screen); nested masks intersect.
class RectMask : public Component {};

}  // namespace engine::ui
