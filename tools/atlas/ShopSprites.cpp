/*
 * Paints the ball icons, scene thumbnails, tab glyphs, frames and badges of the "character" and
 * "shop" atlases. A table row gives a ball its pattern and colours; ballArt turns that row into
 * layers, and takes the colour of the ball's body from the function that surface returns, which is
 * evaluated per point. characterSprites looks rows up by skin id, while shopSprites walks its own
 * table from start to end. Most sizes are fractions of the canvas size, so a helper can paint the
 * same picture larger or smaller. Painting order matters throughout, since later layers cover
 * earlier ones.
 */
#include "tools/atlas/ShopSprites.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace arcroll::atlas {
namespace {

// How a ball's surface is drawn; the level's ball of the same skin wears the same scheme.
enum class Pattern {
    Gloss,
    Flames,
    Facets,
    NeonLines,
    Speckles,
    Swirl,
    Streaks,
    Bubble,
    Cracks,
    // Shares the facet maths with Facets but takes its colours from the hue circle, so the base
    // and accent of its table rows do not affect the surface.
    Prism,
    Orbit,
    Nova,
    // The surface is the plain base colour; the accent shows up as a second glow in ballArt.
    Eclipse
};

// The id becomes part of the sprite's name. The strings are not owned and are parsed at painting
// time, so they must outlive the row, as literals do, and glow must not be null because ballArt
// reads its first character.
struct BallLook {
    int id;
    Pattern pattern;
    const char* base;
    const char* accent;
    const char* glow;  // empty: no halo
};

// The skins of the ball table, in their order.
const BallLook kSkinLooks[] = {
    {5001, Pattern::Gloss, "#2F8CFF", "#9BE3FF", "#38F2FF60"},
    {5002, Pattern::Flames, "#FF5A1F", "#FFD23F", "#FF7A2A70"},
    {5003, Pattern::Facets, "#BFEFFF", "#5BB8E8", "#D8F6FF60"},
    {5004, Pattern::NeonLines, "#120C2A", "#FF3DD8", "#FF3DD870"},
    {5005, Pattern::Speckles, "#A89C8A", "#5E5548", ""},
    {5006, Pattern::Swirl, "#27D88A", "#9A6BFF", "#57F2B060"},
    {5007, Pattern::Streaks, "#E8F4FF", "#4C7BFF", "#8FB4FF70"},
    {5008, Pattern::Bubble, "#FF9CD6", "#FFFFFF", "#FFC2E860"},
    {5009, Pattern::Cracks, "#1C0F0C", "#FF6A00", "#FF4A0080"},
    {5010, Pattern::Prism, "#FFFFFF", "#FFFFFF", "#FFFFFF50"},
    {5011, Pattern::Orbit, "#6A3DFF", "#FFD23F", "#9A6BFF60"},
    {5012, Pattern::Nova, "#FFC83A", "#FFF6C8", "#FFD23F80"},
    {5013, Pattern::Eclipse, "#05040A", "#FFB347", "#FF9A3090"},
};

// The shop's own ball goods.
const BallLook kShopBalls[] = {
    {1, Pattern::Gloss, "#FF3D8B", "#FFC2DA", "#FF3D8B50"},
    {2, Pattern::Speckles, "#3FC7A5", "#1D6B5A", ""},
    {3, Pattern::Swirl, "#FFB020", "#FF3D8B", "#FFB02060"},
    {4, Pattern::Facets, "#9A6BFF", "#E0D2FF", "#9A6BFF60"},
    {5, Pattern::NeonLines, "#081A1C", "#38F2FF", "#38F2FF70"},
    {6, Pattern::Prism, "#FFFFFF", "#FFFFFF", "#FFFFFF60"},
};

// Clamping t lets the patterns pass values outside 0 to 1: Gloss reaches 1.1 at the bottom of the
// ball and Nova up to 1.6 at its centre.
glm::vec4 mix(glm::vec4 a, glm::vec4 b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// A repeatable scatter value between 0 and 1: the same point gives the same result on every run,
// so repainting an atlas does not move the speckles.
float hash(glm::vec2 p) {
    const float h = std::sin(p.x * 127.1f + p.y * 311.7f) * 43758.5453f;
    return h - std::floor(h);
}

// The colour of a ball's surface at `q`, for a ball at `c` of radius `r`.
Paint surface(const BallLook& look, glm::vec2 c, float r) {
    const glm::vec4 base = hex(look.base);
    const glm::vec4 accent = hex(look.accent);
    // Copied out so that the returned function captures values and no reference to look. The
    // colours are likewise parsed once here and not again for each point.
    const Pattern pattern = look.pattern;
    return [=](glm::vec2 q) {
        const glm::vec2 d = (q - c) / r;  // -1..1 across the ball
        // Full brightness within 0.2 of a light spot at the upper left, falling to 0.65 from a
        // distance of 1.2 on. The ball's centre is about 0.53 away and gets roughly 0.88.
        const float shade =
            1.0f - 0.35f * std::clamp(glm::length(d - glm::vec2(-0.35f, -0.4f)) - 0.2f, 0.0f, 1.0f);
        glm::vec4 col = base;
        switch (pattern) {
            case Pattern::Gloss:
                col = mix(accent, base, d.y * 0.5f + 0.6f);
                break;
            case Pattern::Flames: {
                // The wave shifts the blend by up to 0.18 either way, which bends the border
                // between accent above and base below into tongues.
                const float wave = std::sin(d.x * 9.0f + d.y * 3.0f) * 0.18f;
                col = mix(accent, base, d.y * 0.5f + 0.5f + wave);
                break;
            }
            case Pattern::Facets:
            case Pattern::Prism: {
                const float a = std::atan2(d.y, d.x);
                // Six wedges of 60 degrees, numbered from 0. An angle of exactly pi gives 6, which
                // Prism's fmod folds back to the hue of wedge 0.
                const int facet = static_cast<int>(std::floor((a + kPi) / (kPi / 3.0f)));
                const bool inner = glm::length(d) < 0.45f;
                // The inner part is half a turn on: for wedge 2, t is 0.333 outside and 0.833
                // inside, the hue of wedge 5 in Prism. Facets multiplies by 1.7 and wraps, giving
                // blends of about 0.57 and 0.42.
                const float t = static_cast<float>(facet) / 6.0f + (inner ? 0.5f : 0.0f);
                col = pattern == Pattern::Prism ? hsv(std::fmod(t, 1.0f), 0.65f, 1.0f)
                                                : mix(base, accent, std::fmod(t * 1.7f, 1.0f));
                break;
            }
            case Pattern::NeonLines: {
                // The value depends on x + y alone, so the lines run diagonally; the threshold of
                // 0.85 gives the accent about a third of each cycle.
                const float band = std::abs(std::sin((d.x + d.y) * 7.0f));
                col = band > 0.85f ? accent : base;
                break;
            }
            case Pattern::Speckles:
                // Cells are 5 canvas pixels wide whatever the ball's size, so a larger icon gets
                // more speckles, not bigger ones. About 22 in 100 cells pass the threshold.
                col = hash(glm::floor(q / 5.0f)) > 0.78f ? accent : base;
                break;
            case Pattern::Swirl: {
                // Adding the distance to the angle winds the arms outwards. The factor 2 in the
                // sine gives two arms, and being whole it hides the jump of atan2 from pi to -pi.
                const float a = std::atan2(d.y, d.x) + glm::length(d) * 5.0f;
                col = mix(base, accent, std::sin(a * 2.0f) * 0.5f + 0.5f);
                break;
            }
            case Pattern::Streaks: {
                const float streak = std::abs(std::sin(d.y * 11.0f));
                // The accent grows from left to right; between the streaks it gets only 0.3 of
                // that strength.
                col = mix(base, accent, (d.x * 0.5f + 0.5f) * (streak > 0.7f ? 1.0f : 0.3f));
                break;
            }
            case Pattern::Bubble: {
                const float rim = glm::length(d);
                // The sixth power keeps the accent near the rim: the blend is about 0.02 halfway
                // out and 0.53 at 0.9. The body's alpha of 0.55 makes the ball see-through.
                col = mix(glm::vec4(base.r, base.g, base.b, 0.55f), accent, std::pow(rim, 6.0f));
                break;
            }
            case Pattern::Cracks: {
                // The accent appears only close to the zero crossings, which gives thin lines; the
                // inner sine makes them wander as y changes.
                const float crack = std::abs(std::sin(d.x * 8.0f + std::sin(d.y * 6.0f) * 2.0f));
                col = crack < 0.12f ? accent : base;
                break;
            }
            case Pattern::Orbit:
                col = mix(base, glm::vec4(0.1f, 0.05f, 0.3f, 1.0f), d.y * 0.5f + 0.5f);
                break;
            case Pattern::Nova: {
                const float a = std::atan2(d.y, d.x);
                // The absolute cosine of four times the angle peaks eight times around the ball,
                // and the eighth power narrows the peaks to rays. The second term brightens the
                // middle.
                col = mix(base, accent,
                          std::pow(std::abs(std::cos(a * 4.0f)), 8.0f) + (1.0f - glm::length(d)) * 0.6f);
                break;
            }
            case Pattern::Eclipse:
                col = base;
                break;
        }
        // Only the colour is shaded. Alpha passes through unchanged, so Bubble keeps its
        // transparency.
        return glm::vec4(glm::vec3(col) * shade, col.a);
    };
}

Canvas ballArt(const BallLook& look, int size) {
    Canvas c(size, size);
    const glm::vec2 centre(size * 0.5f, size * 0.5f);
    // At size 128 the radius is about 46, leaving about 18 pixels to the edge; the glow of 12.8
    // fits in that.
    const float r = size * 0.36f;
    const Sdf ball = circle(centre, r);
    // Glows are painted before the ball, so its body covers their inner part.
    if (look.glow[0] != '\0') {
        c.glow(ball, size * 0.1f, hex(look.glow));
    }
    if (look.pattern == Pattern::Eclipse) {
        c.glow(circle(centre, r * 1.02f), size * 0.09f, hex(look.accent));
    }
    c.fill(ball, surface(look, centre, r));
    if (look.pattern == Pattern::Orbit) {
        // A tilted ring around the ball: its front half over the surface.
        const Sdf band = [=](glm::vec2 q) {
            const glm::vec2 d = q - centre;
            // Stretching y before measuring flattens the circle into an ellipse 3.2 times wider
            // than high, and thins the band by the same factor where it crosses the front.
            const glm::vec2 e(d.x, d.y * 3.2f);
            return std::abs(glm::length(e) - r * 1.45f) - size * 0.03f;
        };
        // A shape is negative inside, so centre.y - q.y keeps the part below the centre. It must
        // follow the surface fill to lie in front of the ball.
        c.fill(intersect(band, [=](glm::vec2 q) { return centre.y - q.y; }), hex(look.accent));
    }
    if (look.pattern == Pattern::NeonLines || look.pattern == Pattern::Cracks) {
        // These two patterns have nearly black bases in the tables, and the accent outline keeps
        // the ball's edge visible on a dark cell.
        c.stroke(ball, size * 0.02f, hex(look.accent));
    }
    // The shine every ball has, top left.
    c.fill(circle(centre + glm::vec2(-r * 0.38f, -r * 0.42f), r * 0.16f), hex("#FFFFFFA0"));
    return c;
}

SpriteArt frame(const std::string& name, int size, const char* fillColour, const char* edge, float edgeWidth,
                int border) {
    Canvas c(size, size);
    // With a border of 28 the radius is 19.6, so the corner ends 21.6 pixels in, inside the part
    // that is not stretched. Deriving it from border keeps that true for other values.
    const Sdf box = roundedBox({size * 0.5f, size * 0.5f}, {size * 0.5f - 2, size * 0.5f - 2}, border * 0.7f);
    c.fillWithRim(box, hex(fillColour), edgeWidth, hex(edge));
    return {name, c, {border, border, border, border}};
}

Canvas checkBadge(int size) {
    Canvas c(size, size);
    const float s = static_cast<float>(size);
    c.fill(circle({s * 0.5f, s * 0.5f}, s * 0.46f), hex("#21C46B"));
    c.stroke(circle({s * 0.5f, s * 0.5f}, s * 0.46f), s * 0.06f, hex("#E8FFF0"));
    // Both strokes are joined into one shape before filling, so their shared corner is painted
    // once.
    c.fill(unite(segment({s * 0.28f, s * 0.52f}, {s * 0.44f, s * 0.68f}, s * 0.06f),
                 segment({s * 0.44f, s * 0.68f}, {s * 0.72f, s * 0.34f}, s * 0.06f)),
           hex("#FFFFFF"));
    return c;
}

Canvas padlock(int size) {
    Canvas c(size, size);
    const float s = static_cast<float>(size);
    c.fill(circle({s * 0.5f, s * 0.5f}, s * 0.48f), hex("#0B0D24C0"));
    c.fill(ring({s * 0.5f, s * 0.42f}, s * 0.16f, s * 0.05f), hex("#D6DAF5"));
    // The body starts at 0.43 of the height and covers the lower half of the ring, which leaves
    // the upper half as the shackle.
    c.fill(roundedBox({s * 0.5f, s * 0.6f}, {s * 0.24f, s * 0.17f}, s * 0.04f), hex("#D6DAF5"));
    c.fill(circle({s * 0.5f, s * 0.6f}, s * 0.05f), hex("#0B0D24"));
    return c;
}

// A scene's thumbnail: its sky, the tube's glowing ring and the track running into it.
Canvas sceneArt(const char* skyTop, const char* skyBottom, const char* tube, int size) {
    Canvas c(size, size);
    const float s = static_cast<float>(size);
    const Sdf card = roundedBox({s * 0.5f, s * 0.5f}, {s * 0.46f, s * 0.46f}, s * 0.1f);
    c.fill(card, vertical(hex(skyTop), hex(skyBottom), s * 0.04f, s * 0.96f));
    const Sdf tubeRing = ring({s * 0.5f, s * 0.5f}, s * 0.26f, s * 0.035f);
    c.fillWithHalo(intersect(tubeRing, card), s * 0.05f, hex(tube), hex(tube));
    // The track widens from 0.12 to 0.6 of the size on its way down, which gives the depth. It is
    // translucent and painted after the ring, so the ring shows through.
    c.fill(intersect(polygon({{s * 0.44f, s * 0.52f},
                              {s * 0.56f, s * 0.52f},
                              {s * 0.8f, s * 0.96f},
                              {s * 0.2f, s * 0.96f}}),
                     card),
           hex("#FFFFFF30"));
    c.fill(circle({s * 0.5f, s * 0.74f}, s * 0.07f), hex("#FFFFFF"));
    return c;
}

Canvas ballGlyph(bool chosen, int size) {
    Canvas c(size, size);
    const float s = static_cast<float>(size);
    const glm::vec4 colour = chosen ? hex("#38F2FF") : hex("#7A80B0");
    if (chosen) {
        // The glow reaches 0.42 of the size from the centre, still inside the canvas. Shape and
        // shine are the same in both forms.
        c.glow(circle({s * 0.5f, s * 0.5f}, s * 0.32f), s * 0.1f, hex("#38F2FF50"));
    }
    c.fill(circle({s * 0.5f, s * 0.5f}, s * 0.32f), colour);
    c.fill(circle({s * 0.4f, s * 0.38f}, s * 0.08f), hex("#FFFFFFB0"));
    return c;
}

Canvas sceneGlyph(bool chosen, int size) {
    Canvas c(size, size);
    const float s = static_cast<float>(size);
    const glm::vec4 colour = chosen ? hex("#FF3D8B") : hex("#7A80B0");
    // Joined so that the glow follows one silhouette; two separate glows would add up where the
    // hills overlap.
    const Sdf hills = unite(polygon({{s * 0.12f, s * 0.78f}, {s * 0.4f, s * 0.34f}, {s * 0.62f, s * 0.78f}}),
                            polygon({{s * 0.42f, s * 0.78f}, {s * 0.66f, s * 0.46f}, {s * 0.9f, s * 0.78f}}));
    if (chosen) {
        c.glow(hills, s * 0.08f, hex("#FF3D8B50"));
    }
    c.fill(hills, colour);
    c.fill(circle({s * 0.74f, s * 0.28f}, s * 0.09f), colour);
    return c;
}

}  // namespace

std::vector<SpriteArt> characterSprites(const std::vector<int>& skinIds) {
    std::vector<SpriteArt> out;
    for (const int id : skinIds) {
        // An id without a table row keeps this first look, yet is still stored under its own name,
        // so each requested skin gets an icon.
        const BallLook* look = &kSkinLooks[0];
        for (const BallLook& l : kSkinLooks) {
            if (l.id == id) {
                look = &l;
            }
        }
        out.push_back({std::to_string(id), ballArt(*look, 128)});
    }
    out.push_back(frame("cell_bg", 96, "#1A1C3DE0", "#5A60A0", 3, 28));
    // A fill with zero alpha leaves just the rim, so this frame can lie over a cell without hiding
    // it.
    out.push_back(frame("equip_frame", 96, "#00000000", "#38F2FF", 5, 28));
    out.push_back({"badge_equipped", checkBadge(48)});
    Canvas button(112, 112);
    const Sdf disc = circle({56, 56}, 50);
    button.fill(disc, hex("#1A1C3DE0"));
    button.stroke(disc, 4, hex("#38F2FF"));
    // Picked by position, so reordering the table changes the button's ball. Index 5 is the Swirl
    // look of skin 5006.
    const BallLook& swap = kSkinLooks[5];
    // The circle and the surface need the same centre and radius, or the pattern slides off the
    // ball. Going past ballArt leaves out the glow and the shine.
    button.fill(circle({56, 56}, 26), surface(swap, {56, 56}, 26));
    button.fill(ring({56, 56}, 38, 3), hex("#FFD23F"));
    out.push_back({"btn_skin", button});
    return out;
}

std::vector<SpriteArt> shopSprites() {
    std::vector<SpriteArt> out;
    for (const BallLook& look : kShopBalls) {
        out.push_back({"ball_" + std::to_string(look.id), ballArt(look, 128)});
    }
    out.push_back({"scene_1", sceneArt("#0B0D24", "#3A1A6B", "#38F2FF", 128)});
    out.push_back({"scene_2", sceneArt("#1A0B24", "#6B1A3A", "#FFB020", 128)});
    out.push_back({"scene_3", sceneArt("#04121A", "#0E4A4A", "#57F2B0", 128)});
    out.push_back({"ball_choice", ballGlyph(true, 64)});
    out.push_back({"ball_unchoice", ballGlyph(false, 64)});
    out.push_back({"scene_choice", sceneGlyph(true, 64)});
    out.push_back({"scene_unchoice", sceneGlyph(false, 64)});
    out.push_back(frame("item_bg", 96, "#1A1C3DE0", "#3A3F78", 3, 28));
    out.push_back(frame("item_choiced", 96, "#00000000", "#FFD23F", 6, 28));
    out.push_back({"item_lock", padlock(56)});
    out.push_back({"item_equipped", checkBadge(48)});
    return out;
}

}  // namespace arcroll::atlas
