/*
 * Slides two rows sideways together, then resets them for the next turn.
 */
#include "game/ui/PageTurn.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TweenManager.h"

namespace arcroll {

engine::Task PageTurnSlide(engine::Ref<engine::Transform> shown, engine::Ref<engine::Transform> next,
                           glm::vec3 shownPos, glm::vec3 nextPos, float distance,
                           std::function<void()> refresh) {
    auto& tweens = engine::tween::TweenManager::global();
    const glm::vec3 step(distance, 0.0f, 0.0f);
    if (auto* row = shown.get()) {
        engine::tween::localMoveTo(tweens, *row, shownPos - step, 1.0f);
    }
    if (auto* row = next.get()) {
        // Placed beside the shown row before it is activated, so it never appears at its resting
        // place.
        row->setLocalPosition(shownPos + step);
        row->gameObject()->setActive(true);
        engine::tween::localMoveTo(tweens, *row, shownPos, 1.0f);
    }
    co_await engine::waitSeconds(1.0);
    if (refresh) {
        refresh();
    }
    co_await engine::waitSeconds(0.2);
    // Both rows now hold the same page, so the swap back is not noticeable. The Refs are read
    // again because a row may have gone during the waits.
    if (auto* row = shown.get()) {
        row->setLocalPosition(shownPos);
    }
    if (auto* row = next.get()) {
        row->setLocalPosition(nextPos);
        row->gameObject()->setActive(false);
    }
}

}  // namespace arcroll
