#pragma once

#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Color.h"

namespace engine::render {

// How a draw is blended into the frame; also decides its queue (opaque first).
enum class BlendMode : std::uint8_t { Opaque, Alpha, Additive };

// The shader programs the renderer knows. Materials name them by their catalogue name.
enum class ShaderKind : std::uint8_t {
    Unlit,
    Textured,
    Fogged,
    Lit,
    Additive,
    Glow,
    Grid,
    Spiral,
    Sprite,
    Ball
};
inline constexpr int kShaderKindCount = 10;

// Global fog as the shaders apply it: by distance from the camera.
struct FogParams {
    enum class Mode : std::uint8_t { Off, Linear, Exp2 };
    Mode mode = Mode::Off;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    float density = 0.01f;  // exp2
    float start = 10.0f;    // linear
    float end = 60.0f;      // linear
};

// The glow added around bright pixels.
struct BloomParams {
    bool enabled = false;
    float threshold = 0.7f;  // brightness where glow starts
    float intensity = 0.6f;  // strength of the added glow
};

// Everything one frame's drawing needs besides the draw list.
struct FrameParams {
    int width = 1;
    int height = 1;
    Color clearColor{0.02f, 0.01f, 0.06f, 1.0f};
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    FogParams fog;
    BloomParams bloom;
    float time = 0.0f;  // seconds, for animated shaders
};

// What a frame cost the backend (reset by beginFrame).
struct RenderStats {
    int drawCalls = 0;
    int batches = 0;
    int mergedItems = 0;  // items drawn inside merged batches
    int spriteDraws = 0;
    int uiDraws = 0;
    std::int64_t triangles = 0;
    int meshUploads = 0;
    int shaderSwitches = 0;
};

// How a sprite's coverage falls off: a round soft dot, or soft edges across a ribbon.
enum class SpriteShape : std::uint8_t { Round, Ribbon };

// One corner of a camera-facing sprite or ribbon, already in world space.
struct SpriteVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

}  // namespace engine::render
