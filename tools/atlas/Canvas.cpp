/*
 * Paints shapes into a float RGBA buffer with straight alpha and converts it to bytes at the end.
 * All painting passes through the first fill, which turns a shape's distance into pixel coverage
 * and blends the paint over what is there; strokes, glows, rims and halos only wrap the shape or
 * the paint before calling it. Shapes and paints are closures that own their data, so they can be
 * nested freely and outlive the call that made them. Later calls cover earlier ones, so the order
 * of drawing matters.
 */
#include "tools/atlas/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace arcroll::atlas {

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), glm::vec4(0.0f)) {}

void Canvas::fill(const Sdf& shape, const Paint& paint) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Sampled at the pixel centre, the distance becomes coverage: -0.5 or less is full, 0
            // is half, 0.5 or more is none. A distance of -0.25 gives 0.75.
            const float coverage = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
            if (coverage <= 0.0f) {
                continue;
            }
            glm::vec4 src = paint(p);
            src.a *= coverage;
            glm::vec4& dst = pixels_[static_cast<std::size_t>(y * width_ + x)];
            // Source-over blending for straight alpha, where colours are weighted by alpha and
            // divided by the result. Red at 0.5 over opaque blue gives a = 0.5 + 1 * 0.5 = 1 and
            // an even mix of both.
            const float a = src.a + dst.a * (1.0f - src.a);
            // Clear paint on a clear pixel would otherwise divide by zero below.
            if (a <= 0.0f) {
                continue;
            }
            const glm::vec3 rgb = (glm::vec3(src) * src.a + glm::vec3(dst) * dst.a * (1.0f - src.a)) / a;
            dst = glm::vec4(rgb, a);
        }
    }
}

void Canvas::fill(const Sdf& shape, glm::vec4 colour) {
    fill(shape, [colour](glm::vec2) { return colour; });
}

// Shifts the zero line inward by half the width and folds the distance around it. With width 4,
// distances 0 and -4 both map to 0, the two edges of the band, and -2 maps to -2, its middle.
void Canvas::stroke(const Sdf& shape, float width, glm::vec4 colour) {
    fill([shape, width](glm::vec2 p) { return std::abs(shape(p) + width * 0.5f) - width * 0.5f; }, colour);
}

// The shape is grown so that fill reaches the pixels outside it. Inside the shape t is clamped to
// 1; outside, the alpha falls with the square, so halfway out t is 0.5 and a quarter of the alpha
// remains. `radius` must be above 0.
void Canvas::glow(const Sdf& shape, float radius, glm::vec4 colour) {
    fill(grow(shape, radius), [shape, radius, colour](glm::vec2 p) {
        const float t = 1.0f - std::clamp(shape(p) / radius, 0.0f, 1.0f);
        return glm::vec4(glm::vec3(colour), colour.a * t * t);
    });
}

// The rim goes on last because it lies inside the shape, where the body would cover it.
void Canvas::fillWithRim(const Sdf& shape, const Paint& body, float rimWidth, glm::vec4 rim) {
    fill(shape, body);
    stroke(shape, rimWidth, rim);
}

void Canvas::fillWithRim(const Sdf& shape, glm::vec4 body, float rimWidth, glm::vec4 rim) {
    fillWithRim(
        shape, [body](glm::vec2) { return body; }, rimWidth, rim);
}

// The glow is solid inside the shape, so the body has to follow it. A translucent body lets the
// halo show through.
void Canvas::fillWithHalo(const Sdf& shape, float radius, glm::vec4 halo, const Paint& body) {
    glow(shape, radius, halo);
    fill(shape, body);
}

void Canvas::fillWithHalo(const Sdf& shape, float radius, glm::vec4 halo, glm::vec4 body) {
    fillWithHalo(shape, radius, halo, [body](glm::vec2) { return body; });
}

std::vector<std::uint8_t> Canvas::rgba8() const {
    std::vector<std::uint8_t> out;
    out.reserve(pixels_.size() * 4);
    for (const glm::vec4& p : pixels_) {
        for (int c = 0; c < 4; ++c) {
            // Clamps before scaling and rounds to the nearest byte, so 0.5 becomes 127.5 and then
            // 128. Alpha stays straight, not premultiplied.
            out.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(p[c], 0.0f, 1.0f) * 255.0f)));
        }
    }
    return out;
}

Sdf circle(glm::vec2 centre, float radius) {
    return [=](glm::vec2 p) { return glm::length(p - centre) - radius; };
}

// `halfSize` includes the rounding. For half size (10, 6) and radius 2, the point 10 to the right
// of the centre has q = (2, -4), and the result is 2 + 0 - 2 = 0, exactly on the edge. `radius`
// should not exceed the smaller half size.
Sdf roundedBox(glm::vec2 centre, glm::vec2 halfSize, float radius) {
    return [=](glm::vec2 p) {
        const glm::vec2 q = glm::abs(p - centre) - halfSize + glm::vec2(radius);
        return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

// Keeps the smallest squared distance to any edge and takes one root at the end. Needs at least
// one point, and neighbouring points must differ, the last and first included, because each edge's
// squared length is a divisor.
Sdf polygon(std::vector<glm::vec2> v) {
    return [v = std::move(v)](glm::vec2 p) {
        float d = glm::dot(p - v[0], p - v[0]);
        float sign = 1.0f;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const glm::vec2 e = v[j] - v[i];
            const glm::vec2 w = p - v[i];
            // Vector from the nearest point of this edge to p; the clamp keeps that point between
            // the two ends.
            const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            const bool c1 = p.y >= v[i].y;
            const bool c2 = p.y < v[j].y;
            const bool c3 = e.x * w.y > e.y * w.x;
            // Flips the sign each time a horizontal line from p crosses an edge, so an odd number
            // of crossings means inside. One end of the height test is inclusive and the other
            // strict, so a corner shared by two edges is not counted twice.
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
                sign = -sign;
            }
        }
        return sign * std::sqrt(d);
    };
}

// Alternates outer and inner corners, starting at -90 degrees, which is straight up with y down.
// Five points give ten corners, 36 degrees apart.
Sdf star(glm::vec2 centre, float outer, float inner, int points) {
    std::vector<glm::vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        const float angle = static_cast<float>(i) * kPi / static_cast<float>(points) - kPi / 2.0f;
        const float r = i % 2 == 0 ? outer : inner;
        v.emplace_back(centre.x + r * std::cos(angle), centre.y + r * std::sin(angle));
    }
    return polygon(std::move(v));
}

// Clamping t to the ends of the line gives the round caps. `a` and `b` must differ, since their
// squared distance is the divisor.
Sdf segment(glm::vec2 a, glm::vec2 b, float halfWidth) {
    return [=](glm::vec2 p) {
        const glm::vec2 ab = b - a;
        const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        return glm::length(p - (a + t * ab)) - halfWidth;
    };
}

// `radius` runs to the middle of the band: radius 10 with half width 2 covers 8 to 12.
Sdf ring(glm::vec2 centre, float radius, float halfWidth) {
    return [=](glm::vec2 p) { return std::abs(glm::length(p - centre) - radius) - halfWidth; };
}

// Negating b swaps its inside and outside, and the maximum keeps only points inside both. The sign
// is exact, but away from the edges the value can differ from the true distance, which affects a
// later grow or glow.
Sdf subtract(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::max(a(p), -b(p)); };
}

Sdf intersect(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::max(a(p), b(p)); };
}

Sdf unite(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](glm::vec2 p) { return std::min(a(p), b(p)); };
}

Sdf grow(Sdf shape, float by) {
    return [shape = std::move(shape), by](glm::vec2 p) { return shape(p) - by; };
}

// Eight digits carry their own alpha; other lengths are read as RRGGBB and made opaque, so
// "#FF8000" gives (1, 0.502, 0, 1). Parsing stops at the first character that is not a hex digit.
glm::vec4 hex(const char* text) {
    const std::string s(text[0] == '#' ? text + 1 : text);
    const unsigned long v = std::strtoul(s.c_str(), nullptr, 16);
    if (s.size() == 8) {
        return {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f,
                (v & 0xFF) / 255.0f};
    }
    return {((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f, 1.0f};
}

Paint vertical(glm::vec4 top, glm::vec4 bottom, float y0, float y1) {
    return [=](glm::vec2 p) {
        // The minimum height of 1 avoids a division by zero when y0 equals y1.
        const float t = std::clamp((p.y - y0) / std::max(1.0f, y1 - y0), 0.0f, 1.0f);
        return top + (bottom - top) * t;
    };
}

// The hue wraps, so 1.25 and 0.25 are the same colour. For 0.25 at full saturation and value, h *
// 6 is 1.5, x is 0.5 and sector 1 gives (0.5, 1, 0). The % 6 covers a tiny negative hue that
// rounds up to exactly 1.
glm::vec4 hsv(float h, float s, float v, float a) {
    h = h - std::floor(h);
    const float c = v * s;
    const float x = c * (1.0f - std::abs(std::fmod(h * 6.0f, 2.0f) - 1.0f));
    const float m = v - c;
    glm::vec3 rgb;
    switch (static_cast<int>(h * 6.0f) % 6) {
        case 0:
            rgb = {c, x, 0};
            break;
        case 1:
            rgb = {x, c, 0};
            break;
        case 2:
            rgb = {0, c, x};
            break;
        case 3:
            rgb = {0, x, c};
            break;
        case 4:
            rgb = {x, 0, c};
            break;
        default:
            rgb = {c, 0, x};
            break;
    }
    return {rgb + glm::vec3(m), a};
}

Canvas halo(const Sdf& shape, int size, float radius, glm::vec4 colour) {
    Canvas c(size, size);
    // Cutting the shape out of its grown copy keeps the inside clear, unlike glow. The paint
    // captures by reference, which works because fill finishes before this function returns.
    c.fill(subtract(grow(shape, radius), shape), [&](glm::vec2 p) {
        const float t = std::clamp(1.0f - shape(p) / radius, 0.0f, 1.0f);
        return glm::vec4(colour.r, colour.g, colour.b, colour.a * t * t);
    });
    return c;
}

}  // namespace arcroll::atlas
