#pragma once

#include <filesystem>
#include <optional>

#include "engine/platform/Window.h"

namespace engine {

// The desktop window's place between launches: "window.json" in the data folder.
// It belongs to this computer's screens, not to the player's progress, so it stays
// out of the preferences database (and out of any cloud copy of it).
std::filesystem::path windowPlacementFile(const std::filesystem::path& dataDir);

// The geometry saved last time; nothing when there is none or the file is unreadable.
std::optional<WindowGeometry> loadWindowPlacement(const std::filesystem::path& file);

// Writes the geometry whole or not at all (a temporary file renamed over the old one).
bool saveWindowPlacement(const std::filesystem::path& file, const WindowGeometry& geometry);

}  // namespace engine
