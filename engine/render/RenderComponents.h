#pragma once

namespace engine::render {

// Registers the render components with the template registry (once; later calls do nothing).
void registerRenderComponents();

}  // namespace engine::render
