#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

// A small RGBA painter for the game's flat UI art: shapes are signed distance
// functions (negative inside, in pixels), filled with one pixel of
// anti-aliasing and laid over what is already painted.
namespace arcroll::atlas {

inline constexpr float kPi = 3.14159265f;

using Sdf = std::function<float(glm::vec2)>;
using Paint = std::function<glm::vec4(glm::vec2)>;  // straight-alpha colour at a point

class Canvas {
public:
    Canvas(int width, int height);

    // Lays `paint` over the inside of `shape`.
    void fill(const Sdf& shape, const Paint& paint);
    void fill(const Sdf& shape, glm::vec4 colour);
    // A ring `width` pixels wide along the edge of `shape`, inside it.
    void stroke(const Sdf& shape, float width, glm::vec4 colour);
    // A soft halo fading out over `radius` pixels outside `shape` (and solid inside it).
    void glow(const Sdf& shape, float radius, glm::vec4 colour);
    // A panel: `body` over the inside of `shape`, then a rim `rimWidth` pixels wide along
    // its edge (the cards, tiles, quiet buttons and tracks of every atlas).
    void fillWithRim(const Sdf& shape, const Paint& body, float rimWidth, glm::vec4 rim);
    void fillWithRim(const Sdf& shape, glm::vec4 body, float rimWidth, glm::vec4 rim);
    // A lit shape: its halo fading out over `radius` pixels, then `body` over its inside.
    void fillWithHalo(const Sdf& shape, float radius, glm::vec4 halo, const Paint& body);
    void fillWithHalo(const Sdf& shape, float radius, glm::vec4 halo, glm::vec4 body);

    int width() const { return width_; }
    int height() const { return height_; }
    // 8-bit RGBA rows, top row first.
    std::vector<std::uint8_t> rgba8() const;

private:
    int width_;
    int height_;
    std::vector<glm::vec4> pixels_;
};

// A square canvas `size` pixels wide holding only a halo fading out over `radius` pixels
// outside `shape`, its inside left clear.
Canvas halo(const Sdf& shape, int size, float radius, glm::vec4 colour);

// Shapes, in pixel coordinates with y down.
Sdf circle(glm::vec2 centre, float radius);
Sdf roundedBox(glm::vec2 centre, glm::vec2 halfSize, float radius);
Sdf polygon(std::vector<glm::vec2> points);
Sdf star(glm::vec2 centre, float outer, float inner, int points = 5);
// A stroke from `a` to `b` with round ends.
Sdf segment(glm::vec2 a, glm::vec2 b, float halfWidth);
Sdf ring(glm::vec2 centre, float radius, float halfWidth);
// The part of `a` outside `b`; where both are; where either is.
Sdf subtract(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf unite(Sdf a, Sdf b);
// `shape` grown by `by` pixels (shrunk when negative).
Sdf grow(Sdf shape, float by);

// Colour from a "#RRGGBB" or "#RRGGBBAA" text.
glm::vec4 hex(const char* text);
// A vertical blend from `top` to `bottom` between rows y0 and y1.
Paint vertical(glm::vec4 top, glm::vec4 bottom, float y0, float y1);
// A colour of hue `h` (0..1) with saturation and value.
glm::vec4 hsv(float h, float s, float v, float a = 1.0f);

}  // namespace arcroll::atlas
