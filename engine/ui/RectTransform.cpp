/*
 * Turns anchors, pivot and size into a Transform position during layout, and maps the resulting
 * rectangle to canvas and screen space. applyLayout stores the pivot-relative rectangle and the
 * position it wrote. The corner and bounds queries combine that rectangle with the matrix from
 * setLayoutResult, so they answer for the last layout pass, not for values edited since.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace engine::ui {

void RectTransform::stretchToParent() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    sizeDelta = {0.0f, 0.0f};
    anchoredPosition = {0.0f, 0.0f};
}

void RectTransform::setSize(glm::vec2 size) {
    // Only the part beyond the anchored span is ours to set. Before the first layout
    // the span is known only where the anchors meet (it is zero there).
    const glm::vec2 span = laidOut_
                               ? rect_.size() - sizeDelta
                               : glm::vec2(anchorMin.x == anchorMax.x ? 0.0f : rect_.size().x - sizeDelta.x,
                                           anchorMin.y == anchorMax.y ? 0.0f : rect_.size().y - sizeDelta.y);
    sizeDelta = size - span;
}

void RectTransform::applyLayout(const UiRect& parentRect) {
    Transform* t = transform();
    const glm::vec3 current = t->localPosition();
    // A position other than the one last written means the Transform was moved from outside. If 40
    // was written and x now reads 55, anchoredPosition.x grows by 15; without this step the write
    // below would undo the move.
    if (laidOut_ && (current.x != written_.x || current.y != written_.y)) {
        anchoredPosition += glm::vec2(current.x, current.y) - written_;
    }
    const RectPlacement p = placeRect(spec(), parentRect);
    rect_ = p.localRect;
    written_ = p.pivotPosition;
    laidOut_ = true;
    // z takes no part in the layout and passes through unchanged.
    t->setLocalPosition({p.pivotPosition.x, p.pivotPosition.y, current.z});
}

std::array<glm::vec2, 4> RectTransform::canvasCorners() const {
    const glm::vec2 c[4] = {
        {rect_.x, rect_.y}, {rect_.xMax(), rect_.y}, {rect_.xMax(), rect_.yMax()}, {rect_.x, rect_.yMax()}};
    std::array<glm::vec2, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        const glm::vec4 p = canvasMatrix_ * glm::vec4(c[i], 0.0f, 1.0f);
        out[i] = {p.x, p.y};
    }
    return out;
}

UiRect RectTransform::canvasRect() const {
    const auto c = canvasCorners();
    glm::vec2 lo = c[0];
    glm::vec2 hi = c[0];
    // A rotated matrix can make any corner the extreme one, so all four are compared.
    for (const auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

UiRect RectTransform::screenRect() const {
    const UiRect r = canvasRect();
    if (!canvas_) {
        return r;
    }
    const CanvasScale& s = canvas_->scale();
    const glm::vec2 topLeft = canvasToScreen(s, {r.x, r.yMax()});
    return {topLeft.x, topLeft.y, r.width * s.scale, r.height * s.scale};
}

}  // namespace engine::ui
