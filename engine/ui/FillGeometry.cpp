/*
 * Cuts a rectangle into textured quads for bars, pies and nine-part sprites. fillGeometry handles
 * the empty and full cases first, then slices a box for the straight methods or fans triangles
 * around the centre for the radial one. Its pieces get their texture coordinates from their
 * position in the whole rectangle, so a partial fill crops the sprite instead of squeezing it.
 * slicedGeometry works differently, pairing a grid of positions with a separate grid of texture
 * coordinates.
 */
#include "engine/ui/FillGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/common.hpp>

namespace engine::ui {

namespace {

glm::vec2 uvAt(const UiRect& rect, const UiRect& uv, glm::vec2 p) {
    // A rectangle without extent on an axis maps to the start of the UV box there, which avoids
    // dividing by zero.
    const float fx = rect.width != 0.0f ? (p.x - rect.x) / rect.width : 0.0f;
    const float fy = rect.height != 0.0f ? (p.y - rect.y) / rect.height : 0.0f;
    return {uv.x + fx * uv.width, uv.y + fy * uv.height};
}

FillPiece piece(const UiRect& rect, const UiRect& uv, std::array<glm::vec2, 4> pos) {
    FillPiece p{pos, {}};
    for (int i = 0; i < 4; ++i) {
        p.uv[static_cast<std::size_t>(i)] = uvAt(rect, uv, pos[static_cast<std::size_t>(i)]);
    }
    return p;
}

FillPiece box(const UiRect& rect, const UiRect& uv, float x0, float y0, float x1, float y1) {
    return piece(rect, uv, {glm::vec2{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// Where a ray from the centre at `angle` (radians, clockwise from straight up) leaves the rectangle.
glm::vec2 edgePoint(const UiRect& rect, float angle) {
    const glm::vec2 c = rect.center();
    const float hx = rect.width * 0.5f;
    const float hy = rect.height * 0.5f;
    const glm::vec2 d{std::sin(angle), std::cos(angle)};
    // Ends as the distance to the nearer of the two sides the ray heads for. A ray almost parallel
    // to an axis skips the side it would hardly approach, so nothing is divided by nearly zero. In
    // a 4x2 rectangle, an angle of 90 degrees gives t = 2, the middle of the right side.
    float t = std::numeric_limits<float>::max();
    if (std::abs(d.x) > 1e-7f) {
        t = std::min(t, hx / std::abs(d.x));
    }
    if (std::abs(d.y) > 1e-7f) {
        t = std::min(t, hy / std::abs(d.y));
    }
    return c + d * t;
}

}  // namespace

std::vector<FillPiece> fillGeometry(const UiRect& rect, const UiRect& uv, FillMethod method,
                                    FillOrigin origin, float amount, bool clockwise) {
    std::vector<FillPiece> out;
    // NaN has to be replaced before the clamp, which would pass it through.
    amount = std::clamp(std::isnan(amount) ? 0.0f : amount, 0.0f, 1.0f);
    if (amount <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) {
        return out;
    }
    const float x0 = rect.x;
    const float y0 = rect.y;
    const float x1 = rect.xMax();
    const float y1 = rect.yMax();
    // A full image is one quad whatever the method and origin. The radial code below therefore
    // sees only sweeps shorter than a turn.
    if (amount >= 1.0f) {
        out.push_back(box(rect, uv, x0, y0, x1, y1));
        return out;
    }
    switch (method) {
        case FillMethod::Horizontal: {
            // With width 200 and amount 0.25 the bar is 50 wide, held to the right edge for origin
            // 1 and to the left for any other value.
            const float w = rect.width * amount;
            out.push_back(origin == 1 ? box(rect, uv, x1 - w, y0, x1, y1)
                                      : box(rect, uv, x0, y0, x0 + w, y1));
            return out;
        }
        case FillMethod::Vertical: {
            const float h = rect.height * amount;
            out.push_back(origin == 1 ? box(rect, uv, x0, y1 - h, x1, y1)
                                      : box(rect, uv, x0, y0, x1, y0 + h));
            return out;
        }
        case FillMethod::Radial360:
            break;
    }
    constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
    // Start angles, clockwise from up: Bottom, Right, Top, Left.
    static constexpr float kStart[] = {0.5f, 0.25f, 0.0f, 0.75f};
    // Origins out of range take the nearest valid entry, so 7 starts at Left.
    const float start = kStart[std::clamp(origin, 0, 3)] * kTau;
    const float sweep = amount * kTau * (clockwise ? 1.0f : -1.0f);
    const float end = start + sweep;
    // Corners crossed by the sweep, in sweep order.
    const float a = std::atan2(rect.width * 0.5f, rect.height * 0.5f);
    // The angle a points at the top-right corner; the others follow clockwise as bottom-right,
    // bottom-left and top-left. A square gives 45, 135, 225 and 315 degrees.
    const float corners[] = {a, std::numbers::pi_v<float> - a, std::numbers::pi_v<float> + a, kTau - a};
    std::vector<float> angles{start};
    std::vector<float> crossed;
    for (float c : corners) {
        // The sweep may run below 0 or past a full turn, so each corner is also tried whole turns
        // away. On a square, half a turn clockwise from Left goes from 270 to 450 degrees and
        // meets the top-right corner at 45 + 360 = 405.
        for (float k : {-1.0f, 0.0f, 1.0f, 2.0f}) {
            const float ang = c + k * kTau;
            // Strict comparisons leave out a corner lying exactly on the start or end, which would
            // only add a triangle of no area.
            if ((clockwise && ang > start && ang < end) || (!clockwise && ang < start && ang > end)) {
                crossed.push_back(ang);
            }
        }
    }
    // The corners were gathered corner by corner, not along the sweep. Without sorting,
    // neighbouring angles would not bound neighbouring triangles and the fan would overlap itself.
    std::sort(crossed.begin(), crossed.end());
    if (!clockwise) {
        std::reverse(crossed.begin(), crossed.end());
    }
    angles.insert(angles.end(), crossed.begin(), crossed.end());
    angles.push_back(end);
    const glm::vec2 c = rect.center();
    // Breaking the fan at corners keeps each outer edge on one side of the rectangle. A quarter
    // sweep clockwise from Top on a square has angles 0, 45 and 90, hence two triangles; without
    // the 45 the corner would be cut off.
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        const glm::vec2 p = edgePoint(rect, angles[i]);
        const glm::vec2 q = edgePoint(rect, angles[i + 1]);
        // Counter-clockwise winding in y-up space whatever the sweep direction.
        out.push_back(clockwise ? piece(rect, uv, {c, q, p, p}) : piece(rect, uv, {c, p, q, q}));
    }
    return out;
}

std::vector<FillPiece> slicedGeometry(const UiRect& rect, const UiRect& uv, glm::vec4 border,
                                      glm::vec4 uvBorder) {
    std::vector<FillPiece> out;
    if (rect.width <= 0.0f || rect.height <= 0.0f) {
        return out;
    }
    border = glm::max(border, glm::vec4(0.0f));
    // Left 30 and right 10 in a width of 20 give sx = 0.5, so the borders become 15 and 5 and
    // meet, leaving no middle column.
    const float sx = border.x + border.z > rect.width ? rect.width / (border.x + border.z) : 1.0f;
    const float sy = border.y + border.w > rect.height ? rect.height / (border.y + border.w) : 1.0f;
    const float xs[4] = {rect.x, rect.x + border.x * sx, rect.xMax() - border.z * sx, rect.xMax()};
    const float ys[4] = {rect.y, rect.y + border.y * sy, rect.yMax() - border.w * sy, rect.yMax()};
    // The texture cuts use the unshrunk fractions, so a squeezed border still shows its whole part
    // of the sprite.
    const float us[4] = {uv.x, uv.x + uvBorder.x * uv.width, uv.x + (1.0f - uvBorder.z) * uv.width,
                         uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + uvBorder.y * uv.height, uv.y + (1.0f - uvBorder.w) * uv.height,
                         uv.y + uv.height};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) {
                continue;  // a border of zero width
            }
            out.push_back({{glm::vec2{xs[col], ys[row]},
                            {xs[col + 1], ys[row]},
                            {xs[col + 1], ys[row + 1]},
                            {xs[col], ys[row + 1]}},
                           {glm::vec2{us[col], vs[row]},
                            {us[col + 1], vs[row]},
                            {us[col + 1], vs[row + 1]},
                            {us[col], vs[row + 1]}}});
        }
    }
    return out;
}

float fillArea(const std::vector<FillPiece>& pieces) {
    float area = 0.0f;
    for (const FillPiece& p : pieces) {
        float s = 0.0f;
        // Shoelace formula. A repeated last corner adds zero, so triangles need no special case,
        // and taking the absolute value per piece makes the winding irrelevant.
        for (std::size_t i = 0; i < 4; ++i) {
            const glm::vec2 a = p.pos[i];
            const glm::vec2 b = p.pos[(i + 1) % 4];
            s += a.x * b.y - b.x * a.y;
        }
        area += std::abs(s) * 0.5f;
    }
    return area;
}

}  // namespace engine::ui
