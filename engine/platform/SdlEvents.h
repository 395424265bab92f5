#pragma once

#include <optional>

#include <SDL.h>

#include "engine/platform/PlatformEvent.h"

namespace engine {

// The engine's event for one SDL event; nothing for events the engine does not pass on.
// Only the window's own sources include this: no SDL type leaves the platform layer.
std::optional<PlatformEvent> translateSdlEvent(const SDL_Event& e);

}  // namespace engine
