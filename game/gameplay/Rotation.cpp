/*
 * Scales the turn by frame time, so the speed does not depend on the frame rate.
 */
#include "game/gameplay/Rotation.h"

#include "engine/scene/Time.h"

namespace arcroll {

void Rotation::update() {
    transform()->rotateZ(180.0f * engine::Time::deltaTime());
}

}  // namespace arcroll
