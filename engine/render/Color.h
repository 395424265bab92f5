#pragma once

namespace engine::render {

// An RGBA colour with float channels in 0..1 (values outside are kept as given).
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine::render
