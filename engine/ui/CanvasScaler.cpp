/*
 * Works out the single scale that relates canvas units to screen pixels, then uses it to carry
 * points and the safe area between the two spaces. scaleCanvas comes first, because the other
 * functions read the scale and screen size it stored. Each conversion flips y, since the canvas
 * grows upwards and the screen downwards.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

CanvasScale scaleCanvas(glm::vec2 screen, glm::vec2 reference, float match) {
    CanvasScale out;
    out.screenSize = screen;
    // The scale stays 1 here, so screenToCanvas still has a non-zero divisor.
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) {
        out.canvasSize = reference;
        return out;
    }
    match = std::clamp(match, 0.0f, 1.0f);
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    // A 1440x1560 screen on a 720x1560 reference at match 0.5 has logs 1 and 0, so the scale is
    // 2^0.5 = 1.414 and the canvas about 1018x1103 units.
    out.scale = std::exp2(logW + (logH - logW) * match);
    out.canvasSize = screen / out.scale;
    return out;
}

glm::vec2 canvasToScreen(const CanvasScale& s, glm::vec2 p) {
    return {p.x * s.scale, s.screenSize.y - p.y * s.scale};
}

glm::vec2 screenToCanvas(const CanvasScale& s, glm::vec2 p) {
    return {p.x / s.scale, (s.screenSize.y - p.y) / s.scale};
}

UiRect safeAreaAnchors(const CanvasScale& s, const UiRect& px) {
    if (s.screenSize.x <= 0.0f || s.screenSize.y <= 0.0f) {
        return {0, 0, 1, 1};
    }
    const UiRect screen{0, 0, s.screenSize.x, s.screenSize.y};
    const UiRect r = px.width > 0 && px.height > 0 ? px.intersect(screen) : screen;
    const float x0 = r.x / s.screenSize.x;
    const float x1 = r.xMax() / s.screenSize.x;
    // The flip turns the lower screen edge into the lower anchor: 78 pixels cut from the top of
    // 1560 give y0 = 0 and y1 = 0.95.
    const float y0 = 1.0f - r.yMax() / s.screenSize.y;
    const float y1 = 1.0f - r.y / s.screenSize.y;
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine::ui
