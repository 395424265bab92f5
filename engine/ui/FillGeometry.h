#pragma once

#include <array>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/UiRect.h"

// Geometry of a partly filled image: a bar that grows from one edge, or a pie
// that sweeps around the centre starting at one edge's midpoint. Pieces are
// quads (a triangle repeats its last corner) in the image's local space, with
// texture coordinates interpolated over the sprite's UV rectangle.
namespace engine::ui {

// The integer values are the template values.
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };
// Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1. Radial360: Bottom 0, Right 1, Top 2, Left 3.
using FillOrigin = int;

struct FillPiece {
    std::array<glm::vec2, 4> pos;
    std::array<glm::vec2, 4> uv;
};

// The filled part of `rect` for `amount` in 0..1. `uv` is the sprite's UV box (x, y = u0, v0 at the rect's
// bottom-left corner; width, height may be negative to flip).
std::vector<FillPiece> fillGeometry(const UiRect& rect, const UiRect& uv, FillMethod method,
                                    FillOrigin origin, float amount, bool clockwise = true);
// Nine pieces of a sprite with fixed-size corners: `border` (left, bottom, right, top) in the rect's units
// stays as it is and the middle stretches; `uvBorder` is the same border as fractions of the UV box. Borders
// wider than the rect shrink in proportion.
std::vector<FillPiece> slicedGeometry(const UiRect& rect, const UiRect& uv, glm::vec4 border,
                                      glm::vec4 uvBorder);
// Area of the pieces (tests and sanity checks).
float fillArea(const std::vector<FillPiece>& pieces);

}  // namespace engine::ui
