#pragma once

#include <glm/vec2.hpp>

#include "engine/ui/UiRect.h"

// The layout rule of rect transforms: anchors are fractions of the parent's
// rectangle; with both anchors at one point the size is sizeDelta, with the
// anchors apart the rectangle stretches between them and sizeDelta adds to
// that; the pivot is placed at the anchors' reference point plus anchoredPosition.
namespace engine::ui {

struct RectSpec {
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
};

struct RectPlacement {
    glm::vec2 pivotPosition{0.0f};    // where the pivot lands, in the parent's local space
    glm::vec2 anchorReference{0.0f};  // the point anchoredPosition is measured from
    UiRect localRect;                 // the rectangle relative to its own pivot
    UiRect parentRect;                // the rectangle in the parent's local space
};

// Places `spec` inside `parent` (the parent's rectangle in its own local space).
RectPlacement placeRect(const RectSpec& spec, const UiRect& parent);

}  // namespace engine::ui
