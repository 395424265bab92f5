#pragma once

#include <filesystem>

namespace arcroll::app {

// `arcroll --import FILE`: analyses and stores one song in My Music, prints it
// as one JSON line and returns 0, or prints a one-line reason and returns 1.
int importSong(const std::filesystem::path& file, const std::filesystem::path& dataDir);

}  // namespace arcroll::app
