#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

// A corner of a 2D overlay quad in screen pixels (origin top left, y down).
struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

// A run of overlay triangles that share one texture and one clip rectangle.
struct UiDrawCommand {
    std::uint32_t texture = 0;  // backend texture id; 0 draws plain colour
    glm::vec4 clip{0.0f};       // x, y, width, height in pixels; zero width: no clipping
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// The overlay of one frame in drawing order, alpha blended over the 3D scene.
struct UiDrawData {
    glm::vec2 screenSize{0.0f};  // the pixel space the vertices are in
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiDrawCommand> commands;

    // Empties the lists but keeps their storage.
    void clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

}  // namespace engine::render
