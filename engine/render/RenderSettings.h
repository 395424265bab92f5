#pragma once

#include "engine/render/Color.h"

namespace engine::render {

// Scene-wide render values the renderer reads each frame.
struct RenderSettings {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;

    // The settings in use.
    static RenderSettings& current();
};

}  // namespace engine::render
