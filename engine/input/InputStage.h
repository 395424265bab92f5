#pragma once

namespace engine {
class Engine;
}

namespace engine::input {

// Reads the pointer source in the Input stage of every frame of `engine`.
void attachToEngine(Engine& engine);

}  // namespace engine::input
