/*
 * Hooks the pointer update into the engine's frame as an Input stage callback.
 */
#include "engine/input/InputStage.h"

#include "engine/input/Input.h"
#include "engine/scene/Engine.h"

namespace engine::input {

void attachToEngine(Engine& engine) {
    engine.addStage(FrameStage::Input, [] { Input::update(); });
}

}  // namespace engine::input
