#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"
#include "engine/scene/Task.h"
#include "engine/scene/Transform.h"

namespace arcroll {

// The page turn of a paged reward row: over one second the shown row slides
// out by `distance` while the turn row, already filled with the next page,
// slides into its place; then `refresh` fills the shown row with that page and,
// 0.2 s later, both rows go back to `shownPos` and `nextPos` (the turn row hidden).
// Run it as a task of the row's component, so it ends with the row.
engine::Task PageTurnSlide(engine::Ref<engine::Transform> shown, engine::Ref<engine::Transform> next,
                           glm::vec3 shownPos, glm::vec3 nextPos, float distance,
                           std::function<void()> refresh);

}  // namespace arcroll
