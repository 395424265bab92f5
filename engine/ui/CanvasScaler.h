#pragma once

#include <glm/vec2.hpp>

#include "engine/ui/UiRect.h"

// Scaling a canvas with a reference resolution to the screen: the scale is a
// blend, in log space, of the width ratio and the height ratio (match 0 = fit
// the width, 1 = fit the height), so the canvas keeps its design size on one axis.
namespace engine::ui {

inline constexpr glm::vec2 kReferenceResolution{720.0f, 1560.0f};

struct CanvasScale {
    float scale = 1.0f;          // screen pixels per canvas unit
    glm::vec2 canvasSize{0.0f};  // the canvas in canvas units
    glm::vec2 screenSize{0.0f};  // pixels
};

// The scale for a `screen` of pixels; match in 0..1 between width and height.
CanvasScale scaleCanvas(glm::vec2 screen, glm::vec2 reference = kReferenceResolution, float match = 0.5f);
// A point in canvas units (y up) to screen pixels (y down), and back.
glm::vec2 canvasToScreen(const CanvasScale& s, glm::vec2 canvasPoint);
glm::vec2 screenToCanvas(const CanvasScale& s, glm::vec2 screenPoint);
// The safe area (screen pixels, y down, top-left origin) as anchor fractions of the canvas (y up).
UiRect safeAreaAnchors(const CanvasScale& s, const UiRect& safeAreaPixels);

}  // namespace engine::ui
