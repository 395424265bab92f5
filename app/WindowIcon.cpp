/*
 * Paints the icon pixel by pixel with no image file: for each pixel the shapes' signed distances
 * become coverages, and the colours are blended back to front as sky, pink ring, yellow ring and
 * ball. Geometry is in units of a 256-wide drawing, and distances are multiplied by s to get
 * pixels, so edges stay about one pixel soft at any size.
 */
#include "app/WindowIcon.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace arcroll::app {
namespace {

// How much of the pixel a shape covers, from its signed distance in pixels (negative inside).
float coverage(float distance) {
    // An outline through the pixel's centre (distance 0) gives 0.5; half a pixel inside gives 1
    // and half a pixel outside gives 0.
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Source-over blending with colours not premultiplied by alpha, hence the division by the
// resulting alpha. Half coverage over an empty pixel gives alpha 0.5 and the full colour, without
// darkening the edge; the early return avoids dividing by zero.
void over(glm::vec4& dst, glm::vec3 colour, float alpha) {
    const float a = alpha + dst.a * (1.0f - alpha);
    if (a <= 0.0f) {
        return;
    }
    const glm::vec3 rgb = (colour * alpha + glm::vec3(dst) * dst.a * (1.0f - alpha)) / a;
    dst = glm::vec4(rgb, a);
}

// Distance to an ellipse's outline, approximated by scaling to the unit circle.
float ringDistance(float x, float y, float cx, float cy, float rx, float ry, float halfWidth) {
    const float dx = (x - cx) / rx;
    const float dy = (y - cy) / ry;
    const float r = std::sqrt(dx * dx + dy * dy);
    // Scaling by the smaller radius makes the band exact along that axis and wider along the
    // other: for radii 96 and 70 with half width 7, it reaches 7 units at the top but 9.6 at the
    // sides.
    return std::fabs(r - 1.0f) * std::min(rx, ry) - halfWidth;
}

}  // namespace

std::vector<std::uint8_t> paintWindowIcon(int size) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    const float s = static_cast<float>(size) / 256.0f;  // the drawing is made on 256 units
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // Samples at pixel centres: at size 64, s is 0.25 and the first pixel samples at 2
            // units.
            const float x = (static_cast<float>(px) + 0.5f) / s;
            const float y = (static_cast<float>(py) + 0.5f) / s;
            glm::vec4 c(0.0f);
            // The rounded square of night sky.
            const float qx = std::max(std::fabs(x - 128.0f) - 120.0f + 52.0f, 0.0f);
            // A square of half side 120 with corners of radius 52. At the middle of the left edge,
            // x = 8 and y = 128, qx is 52 and qy is 0, so the distance is 0.
            const float qy = std::max(std::fabs(y - 128.0f) - 120.0f + 52.0f, 0.0f);
            const float square = (std::sqrt(qx * qx + qy * qy) - 52.0f) * s;
            const glm::vec3 sky =
                glm::mix(glm::vec3(0.165f, 0.07f, 0.34f), glm::vec3(0.04f, 0.024f, 0.125f), y / 256.0f);
            over(c, sky, coverage(square));
            over(c, {1.0f, 0.25f, 0.7f}, coverage(ringDistance(x, y, 128, 150, 96, 70, 7) * s));
            over(c, {1.0f, 0.82f, 0.25f}, coverage(ringDistance(x, y, 128, 150, 62, 44, 5) * s));
            // The ball, lit from the upper left.
            const float bx = x - 128.0f;
            const float by = y - 170.0f;
            const float ball = (std::sqrt(bx * bx + by * by) - 34.0f) * s;
            // The light's centre lies 12 units up and left of the ball's, and the shade runs over
            // 48 units, from white through cyan to blue.
            const float lx = (x - 116.0f) / 48.0f;
            const float ly = (y - 158.0f) / 48.0f;
            const float light = std::clamp(std::sqrt(lx * lx + ly * ly), 0.0f, 1.0f);
            const glm::vec3 ballColour =
                light < 0.35f ? glm::mix(glm::vec3(1.0f), glm::vec3(0.5f, 0.96f, 1.0f), light / 0.35f)
                              : glm::mix(glm::vec3(0.5f, 0.96f, 1.0f), glm::vec3(0.1f, 0.42f, 0.85f),
                                         (light - 0.35f) / 0.65f);
            over(c, ballColour, coverage(ball));
            std::uint8_t* out = &pixels[(static_cast<std::size_t>(py) * size + px) * 4];
            for (int k = 0; k < 4; ++k) {
                out[k] = static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
            }
        }
    }
    return pixels;
}

}  // namespace arcroll::app
