#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiRect.h"

namespace engine::ui {

class Canvas;

// The rectangle of a UI object. Its anchors, pivot, size and anchored position
// decide where the object's Transform sits inside the parent's rectangle; the
// UI layout pass writes that position into the Transform every frame. A move
// made straight on the Transform (a tween) is read back as a change of the
// anchored position, so both ways of moving an element agree. Rotation and
// scale stay the Transform's.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};

    // The layout values as one struct.
    RectSpec spec() const { return {anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition}; }
    // Anchors both corners to the parent's corners with no margin (a stretch).
    void stretchToParent();
    // Sets the size along both axes, keeping the anchors (sizeDelta minus the anchored span).
    void setSize(glm::vec2 size);

    // The rectangle relative to the pivot, as of the last layout pass.
    const UiRect& rect() const { return rect_; }
    // The four corners in canvas space (bottom-left, bottom-right, top-right, top-left).
    std::array<glm::vec2, 4> canvasCorners() const;
    // Bounds of the corners in canvas units (y up) and in screen pixels (y down, top-left corner).
    UiRect canvasRect() const;
    UiRect screenRect() const;
    // Local-to-canvas matrix as of the last layout pass.
    const glm::mat4& canvasMatrix() const { return canvasMatrix_; }
    // The root canvas this element was last laid out under (null before the first pass).
    Canvas* canvas() const { return canvas_; }

    // Places this element in `parentRect` (the parent's rectangle in its local space); called by the layout
    // pass.
    void applyLayout(const UiRect& parentRect);
    // Records the result of the layout pass.
    void setLayoutResult(const glm::mat4& canvasMatrix, Canvas* canvas) {
        canvasMatrix_ = canvasMatrix;
        canvas_ = canvas;
    }

private:
    UiRect rect_{-50.0f, -50.0f, 100.0f, 100.0f};
    glm::mat4 canvasMatrix_{1.0f};
    Canvas* canvas_ = nullptr;
    glm::vec2 written_{0.0f};  // the Transform position the last pass wrote
    bool laidOut_ = false;
};

}  // namespace engine::ui
