#include "tools/atlas/GameScreenSprites.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace arcroll::atlas {
namespace {

const glm::vec4 kNavy = hex("#0B0D24");
const glm::vec4 kCyan = hex("#38F2FF");
const glm::vec4 kMagenta = hex("#FF3D8B");
const glm::vec4 kViolet = hex("#9A6BFF");

glm::vec4 withAlpha(glm::vec4 c, float a) {
    return {c.r, c.g, c.b, a};
}

glm::vec4 mix(glm::vec4 a, glm::vec4 b, float t) {
    return a + (b - a) * t;
}

// A heart with its tip at `tip` and `size` pixels from the tip to the top of the
// lobes' centres (y down); an exact distance, so halos and outlines follow it.
Sdf heart(glm::vec2 tip, float size) {
    return [=](glm::vec2 q) {
        glm::vec2 p((q.x - tip.x) / size, (tip.y - q.y) / size);
        p.x = std::abs(p.x);
        if (p.x + p.y > 1.0f) {
            return (glm::length(p - glm::vec2(0.25f, 0.75f)) - std::sqrt(2.0f) / 4.0f) * size;
        }
        const glm::vec2 a = p - glm::vec2(0.0f, 1.0f);
        const glm::vec2 b = p - 0.5f * std::max(p.x + p.y, 0.0f);
        const float d = std::sqrt(std::min(glm::dot(a, a), glm::dot(b, b)));
        return (p.x - p.y < 0.0f ? -d : d) * size;
    };
}

// The heart of a life, lit (a neon glow around a pink core) or spent (a dim outline).
Canvas heartArt(bool full) {
    Canvas c(96, 96);
    const Sdf shape = heart({48, 82}, 62);
    if (full) {
        c.fillWithHalo(shape, 12, withAlpha(kMagenta, 0.55f),
                       vertical(hex("#FF8CC2"), hex("#E8186A"), 14, 82));
        c.stroke(shape, 2.5f, hex("#FFD0E4"));
        c.fill(circle({32, 34}, 7), hex("#FFFFFF90"));
    } else {
        c.fillWithRim(shape, hex("#1A1C3DC0"), 6, withAlpha(kMagenta, 0.6f));
    }
    return c;
}

// A key laid on the diagonal: a ring bow at the top left, the shaft and two teeth.
Sdf key() {
    const glm::vec2 bow(32, 32);
    const glm::vec2 across = glm::normalize(glm::vec2(1, -1));
    Sdf shape = subtract(circle(bow, 20), circle(bow, 8.5f));
    shape = unite(shape, segment({44, 44}, {80, 80}, 6.5f));
    shape = unite(shape, segment({66, 66}, glm::vec2(66, 66) + across * 14.0f, 5.5f));
    shape = unite(shape, segment({78, 78}, glm::vec2(78, 78) + across * 12.0f, 5.5f));
    return shape;
}

Canvas keyArt(bool collected) {
    Canvas c(96, 96);
    const Sdf shape = key();
    if (collected) {
        c.glow(shape, 9, hex("#FFD23F80"));
        c.fill(grow(shape, 1.5f), hex("#B86A00"));
        c.fill(shape, vertical(hex("#FFF08A"), hex("#FFB020"), 12, 90));
        c.fill(circle({24, 24}, 4), hex("#FFFFFFB0"));
    } else {
        c.fillWithRim(shape, hex("#2A2F60D0"), 5, hex("#8A93D0"));
    }
    return c;
}

// The guide's hand: a pointing finger over a fist, a touch ripple at its tip and
// arrows either side for the sideways drag.
Canvas finger() {
    Canvas c(140, 140);
    const glm::vec2 tip(70, 24);
    c.stroke(circle(tip, 20), 3, withAlpha(kCyan, 0.85f));
    c.stroke(circle(tip, 11), 2, withAlpha(kCyan, 0.5f));
    c.fill(polygon({{6, 24}, {24, 12}, {24, 36}}), kCyan);
    c.fill(polygon({{134, 24}, {116, 12}, {116, 36}}), kCyan);
    Sdf hand = roundedBox({70, 58}, {11, 38}, 11);            // the pointing finger
    hand = unite(hand, roundedBox({86, 104}, {30, 28}, 16));  // the fist
    for (float x : {90.0f, 104.0f}) {
        hand = unite(hand, roundedBox({x, 82}, {7.5f, 12}, 7.5f));  // folded fingers' knuckles
    }
    hand = unite(hand, segment({62, 112}, {44, 86}, 10));  // the thumb
    c.glow(hand, 8, withAlpha(kCyan, 0.45f));
    c.fill(grow(hand, 3), kNavy);
    c.fill(hand, vertical(hex("#FFFFFF"), hex("#C9D2FF"), 20, 132));
    c.fill(segment({97, 90}, {97, 100}, 1.2f), hex("#8A93C8"));
    c.fill(segment({111, 90}, {111, 100}, 1.2f), hex("#8A93C8"));
    c.fill(roundedBox({66, 36}, {4, 8}, 4), hex("#FFFFFFA0"));
    return c;
}

// The revive countdown: its track, and the lit ring a radial fill wipes away.
constexpr float kRingRadius = 128.0f;
constexpr float kRingHalfWidth = 14.0f;

Canvas ringTrack() {
    Canvas c(320, 320);
    const Sdf track = ring({160, 160}, kRingRadius, kRingHalfWidth);
    c.fillWithRim(track, hex("#15183ADD"), 2, hex("#FFFFFF24"));
    return c;
}

Canvas ringFill() {
    Canvas c(320, 320);
    const Sdf band = ring({160, 160}, kRingRadius, kRingHalfWidth);
    // Cyan at the top turning to violet and magenta as it runs clockwise.
    const Paint sweep = [](glm::vec2 p) {
        const glm::vec2 d = p - glm::vec2(160, 160);
        const float t = (std::atan2(d.x, -d.y) + kPi) / (2.0f * kPi);
        const float u = std::fmod(t + 0.5f, 1.0f);
        return u < 0.5f ? mix(kCyan, kViolet, u * 2.0f) : mix(kViolet, kMagenta, u * 2.0f - 1.0f);
    };
    c.fillWithHalo(band, 12, withAlpha(kCyan, 0.4f), sweep);
    c.fill(ring({160, 160}, kRingRadius + 4, 3), hex("#FFFFFF60"));
    return c;
}

// Progress bars: a pill track and its fill, sliced so they stretch to any length.
Canvas barTrack() {
    Canvas c(64, 32);
    const Sdf pill = roundedBox({32, 16}, {32, 16}, 16);
    c.fillWithRim(pill, hex("#0B0D24C8"), 2, hex("#FFFFFF40"));
    return c;
}

Canvas barFill() {
    Canvas c(64, 32);
    const Sdf pill = roundedBox({32, 16}, {32, 16}, 16);
    c.fill(pill, vertical(hex("#A8F9FF"), hex("#1FB2E8"), 0, 32));
    c.fill(roundedBox({32, 10}, {24, 3}, 3), hex("#FFFFFF70"));
    return c;
}

// A soft line of light along a bar's top edge.
Canvas barGlow() {
    Canvas c(64, 16);
    c.fill(roundedBox({32, 8}, {32, 8}, 0), [](glm::vec2 p) {
        const float t = 1.0f - std::abs(p.y - 8.0f) / 8.0f;
        return glm::vec4(1.0f, 1.0f, 1.0f, t * t);
    });
    return c;
}

// The bars' star markers: a dark disc with a dim star, and the gold star that lights over it.
Canvas markStar(bool lit) {
    Canvas c(72, 72);
    const glm::vec2 centre(36, 37);
    if (lit) {
        c.glow(star(centre, 26, 11), 10, hex("#FFD23F90"));
        c.fill(star(centre, 27, 12), hex("#B86A00"));
        c.fill(star(centre, 24, 10.5f), vertical(hex("#FFF08A"), hex("#FFB020"), 10, 62));
        c.fill(star(centre + glm::vec2(-4, -5), 9, 4), hex("#FFFFFF60"));
    } else {
        c.fillWithRim(circle({36, 36}, 33), hex("#0B0D24E0"), 3, withAlpha(kCyan, 0.7f));
        c.fill(star(centre, 20, 9), hex("#3A3F6B"));
    }
    return c;
}

// Buttons, sliced: the call to act (a lit magenta-to-violet pill) and the quiet way out (an outline).
constexpr int kButtonBorder = 48;

Canvas buttonMain() {
    Canvas c(128, 128);
    const Sdf body = roundedBox({64, 64}, {56, 56}, 36);
    c.fillWithHalo(body, 8, withAlpha(kMagenta, 0.5f), vertical(hex("#FF5AA5"), hex("#A54BFF"), 8, 120));
    c.stroke(body, 2.5f, hex("#FFC6E2"));
    c.fill(roundedBox({64, 28}, {40, 8}, 8), hex("#FFFFFF38"));
    return c;
}

Canvas buttonLine() {
    Canvas c(128, 128);
    const Sdf body = roundedBox({64, 64}, {56, 56}, 36);
    c.fillWithRim(body, hex("#0B0D24B0"), 3, withAlpha(kCyan, 0.85f));
    return c;
}

// A popup's panel, sliced: a rounded navy card lit faintly at its top edge, on a soft
// shadow that falls a little below it. The shadow takes the sprite's outer 16 pixels.
constexpr int kPanelBorder = 56;

Canvas panel() {
    Canvas c(128, 128);
    const Sdf body = roundedBox({64, 62}, {48, 46}, 30);
    c.glow(roundedBox({64, 70}, {46, 44}, 30), 14, hex("#00000070"));
    c.fillWithRim(body, vertical(hex("#232A6A"), hex("#161A44"), 16, 108), 2, hex("#FFFFFF1C"));
    c.fill(intersect(grow(body, -2), roundedBox({64, 18}, {40, 2}, 2)), withAlpha(kCyan, 0.35f));
    return c;
}

// A soft gold halo around a button of the buttons' shape, hollow so it can lie over one and
// show it: the glow that points the player at a button.
Canvas buttonHalo() {
    return halo(roundedBox({78, 78}, {56, 56}, 36), 156, 14, hex("#FFE14D"));
}

// The shade under the results screen's button bar: clear at its top, the screen's own
// colour (white here, tinted by the template) from half way down.
Canvas barShade() {
    Canvas c(16, 64);
    c.fill(roundedBox({8, 32}, {8, 32}, 0), [](glm::vec2 p) {
        const float t = std::clamp(p.y / 32.0f, 0.0f, 1.0f);
        return glm::vec4(1.0f, 1.0f, 1.0f, t * t * (3.0f - 2.0f * t));
    });
    return c;
}

// The dim laid over the level under a paused or revive screen: deep navy, darker towards the edges.
Canvas backdrop() {
    Canvas c(64, 128);
    c.fill(roundedBox({32, 64}, {32, 64}, 0), [](glm::vec2 p) {
        const glm::vec2 d = (p - glm::vec2(32, 56)) / glm::vec2(40, 80);
        const float t = std::clamp(glm::length(d), 0.0f, 1.0f);
        return mix(hex("#141A48B0"), hex("#03040CF0"), t * t);
    });
    return c;
}

// The loading screen's band of light behind its title, white to take the tint of
// its screen: a faint body fading out at both edges, a bright line near each.
Canvas loadBand() {
    Canvas c(16, 128);
    c.fill(roundedBox({8, 64}, {8, 64}, 0), [](glm::vec2 p) {
        const float edge = std::min(p.y, 128.0f - p.y) / 24.0f;
        const float body = 0.16f * std::clamp(edge, 0.0f, 1.0f);
        const float line = std::max(0.0f, 1.0f - std::abs(std::min(p.y, 128.0f - p.y) - 20.0f) / 1.6f);
        return glm::vec4(1.0f, 1.0f, 1.0f, std::max(body, 0.85f * line));
    });
    return c;
}

// The flash around a key as it lands in its slot.
Canvas keyFlash() {
    Canvas c(128, 128);
    c.glow(circle({64, 64}, 6), 56, hex("#FFE68AB0"));
    c.fill(star({64, 64}, 60, 9, 4), [](glm::vec2 p) {
        const float t = std::clamp(glm::length(p - glm::vec2(64, 64)) / 60.0f, 0.0f, 1.0f);
        return glm::vec4(1.0f, 0.97f, 0.8f, 0.9f * (1.0f - t));
    });
    return c;
}

}  // namespace

std::vector<SpriteArt> gameSprites() {
    std::vector<SpriteArt> out;
    out.push_back({"icn_ax", heartArt(true)});
    out.push_back({"icn_ax_wxz", heartArt(false)});
    out.push_back({"icn_finger", finger()});
    out.push_back({"ring_bg", ringTrack()});
    out.push_back({"ring_fill", ringFill()});
    out.push_back({"bar_bg", barTrack(), {16, 16, 16, 16}});
    out.push_back({"bar_fill", barFill(), {16, 16, 16, 16}});
    out.push_back({"bar_glow", barGlow()});
    out.push_back({"mark_star", markStar(false)});
    out.push_back({"mark_star_lit", markStar(true)});
    constexpr int b = kButtonBorder;
    out.push_back({"btn_main", buttonMain(), {b, b, b, b}});
    out.push_back({"btn_line", buttonLine(), {b, b, b, b}});
    out.push_back({"panel", panel(), {kPanelBorder, kPanelBorder, kPanelBorder, kPanelBorder}});
    out.push_back({"btn_glow", buttonHalo(), {b + 14, b + 14, b + 14, b + 14}});
    out.push_back({"bar_shade", barShade()});
    out.push_back({"bg_dim", backdrop()});
    out.push_back({"load_band", loadBand()});
    out.push_back({"fx_key", keyFlash()});
    return out;
}

void addKeySprites(std::vector<SpriteArt>& out) {
    out.push_back({"icn_ys", keyArt(true)});
    out.push_back({"icn_ys_wxz", keyArt(false)});
}

}  // namespace arcroll::atlas
