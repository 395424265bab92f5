#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace engine::render {

// Writes RGBA8 rows (top row first) as a PNG; false with `error` set when it cannot.
bool writePng(const std::filesystem::path& path, std::span<const std::uint8_t> rgba, int width, int height,
              std::string& error);

}  // namespace engine::render
