/*
 * Lowers its object once, when the component starts; a later change of the safe area is not
 * followed.
 */
#include "game/startup/LiuHaiUtil.h"

#include "engine/ui/UiSystem.h"

namespace arcroll {
namespace {
constexpr float kCanvasHeight = 1560.0f;
}  // namespace

float LiuHaiUtil::NotchGap(float screenHeight, float safeHeight) {
    // Keeps the division below from a zero height.
    if (screenHeight <= 0.0f) {
        return 0.0f;
    }
    // A screen 3120 high with a safe height of 3000 gives 120 * (1560 / 3120) = 60 canvas units.
    return (screenHeight - safeHeight) * (kCanvasHeight / screenHeight);
}

void LiuHaiUtil::start() {
    const glm::vec2 screen = engine::ui::UiSystem::screenSize();
    const engine::ui::UiRect safe = engine::ui::UiSystem::safeArea();
    // An empty safe area means the whole screen is safe.
    const float safeHeight = safe.height > 0.0f ? safe.height : screen.y;
    const float gap = NotchGap(screen.y, safeHeight);
    if (gap > 0.0f) {
        glm::vec3 p = transform()->localPosition();
        p.y -= gap;
        transform()->setLocalPosition(p);
    }
}

}  // namespace arcroll
