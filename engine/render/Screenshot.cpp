/*
 * Checks that the pixel buffer covers the stated size, then has stb_image_write encode it as an
 * RGBA PNG; either failure ends up in the error string.
 */
#include "engine/render/Screenshot.h"

#include <stb_image_write.h>

namespace engine::render {

bool writePng(const std::filesystem::path& path, std::span<const std::uint8_t> rgba, int width, int height,
              std::string& error) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "no image to write to " + path.string();
        return false;
    }
    // The stride of width * 4 means the rows are packed without padding.
    if (stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace engine::render
