/*
 * Resolves anchors, pivot and size against a parent rectangle, giving the same rectangle twice:
 * relative to its own pivot and in the parent's space.
 */
#include "engine/ui/RectLayout.h"

namespace engine::ui {

RectPlacement placeRect(const RectSpec& spec, const UiRect& parent) {
    RectPlacement out;
    const glm::vec2 pmin = parent.min();
    const glm::vec2 psize = parent.size();
    const glm::vec2 a0 = pmin + spec.anchorMin * psize;
    const glm::vec2 a1 = pmin + spec.anchorMax * psize;
    // sizeDelta adds to the anchor span: a parent 200 wide with anchors 0.25 and 0.75 and a delta
    // of -20 gives 80.
    const glm::vec2 size = (a1 - a0) + spec.sizeDelta;
    out.anchorReference = a0 + (a1 - a0) * spec.pivot;
    out.pivotPosition = out.anchorReference + spec.anchoredPosition;
    const glm::vec2 localMin = -spec.pivot * size;
    out.localRect = {localMin.x, localMin.y, size.x, size.y};
    out.parentRect = {out.pivotPosition.x + localMin.x, out.pivotPosition.y + localMin.y, size.x, size.y};
    return out;
}

}  // namespace engine::ui
