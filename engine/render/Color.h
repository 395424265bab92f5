#pragma once

#include "engine/scene/Color.h"

namespace engine::render {

// Materials use the engine's colour type.
using Color = engine::Color;

}  // namespace engine::render
