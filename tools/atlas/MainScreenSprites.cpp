/*
 * Paints icons from distance shapes, each on its own canvas, and appends the finished sprites
 * under fixed names to a list the caller owns. Later fills land on top of earlier ones, so dark
 * bases come first and highlights last. The five tab icons take their colour as an argument and
 * are painted twice, idle and picked, so both forms have the same outline; the rest carry their
 * own colours. No state passes from one drawing to the next.
 */
#include "tools/atlas/MainScreenSprites.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace arcroll::atlas {
namespace {

const glm::vec4 kIdle = hex("#AEB7E0");
const glm::vec4 kPicked = hex("#38F2FF");

// A cog: a disc with `teeth` rounded teeth and a hole.
Sdf gear(glm::vec2 centre, float body, float tip, float hole, int teeth) {
    Sdf shape = circle(centre, body);
    for (int i = 0; i < teeth; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(teeth);
        const glm::vec2 dir(std::cos(a), std::sin(a));
        // A tooth's centre line stops 7 short of tip, so its 7-pixel rounded end reaches tip
        // exactly. For the cog (body 29, tip 42) it runs from 23.2 to 35 pixels out, starting well
        // inside the disc so no gap opens at the root.
        shape = unite(shape, segment(centre + dir * body * 0.8f, centre + dir * (tip - 7.0f), 7.0f));
    }
    // The hole is cut after the teeth are joined, so a tooth's inner end can't fill it.
    return subtract(shape, circle(centre, hole));
}

// Two beamed notes.
Canvas notes(glm::vec4 colour) {
    Canvas c(96, 96);
    c.fill(circle({30, 70}, 12), colour);
    c.fill(circle({70, 62}, 12), colour);
    c.fill(roundedBox({39, 44}, {3.5f, 26}, 2), colour);
    c.fill(roundedBox({79, 36}, {3.5f, 26}, 2), colour);
    c.fill(polygon({{36, 16}, {82, 8}, {82, 22}, {36, 30}}), colour);
    return c;
}

Canvas cog(glm::vec4 colour) {
    Canvas c(96, 96);
    c.fill(gear({48, 48}, 29, 42, 12, 8), colour);
    return c;
}

Canvas bag(glm::vec4 colour) {
    Canvas c(96, 96);
    // The handle is a ring with everything from y 34 down cut away; 34 is also the top of the body
    // (60 - 26), so the arch meets it.
    c.fill(subtract(ring({48, 34}, 14, 4), roundedBox({48, 50}, {30, 16}, 0)), colour);
    c.fill(roundedBox({48, 60}, {30, 26}, 8), colour);
    // Translucent navy darkens whatever lies below, so the eyelets suit both tab colours.
    c.fill(circle({36, 46}, 4), hex("#0B0D2460"));
    c.fill(circle({60, 46}, 4), hex("#0B0D2460"));
    return c;
}

Canvas gift(glm::vec4 colour) {
    Canvas c(96, 96);
    c.fill(roundedBox({48, 62}, {28, 22}, 5), colour);
    c.fill(roundedBox({48, 38}, {32, 8}, 4), colour);
    c.fill(roundedBox({48, 62}, {5, 22}, 0), hex("#0B0D2460"));
    c.fill(ring({38, 22}, 8, 3.5f), colour);
    c.fill(ring({58, 22}, 8, 3.5f), colour);
    return c;
}

Canvas lens(glm::vec4 colour) {
    Canvas c(96, 96);
    c.fill(ring({42, 42}, 20, 6), colour);
    // The handle starts 22.6 pixels from the lens's centre, inside the ring's band of 14 to 26.
    // Its rounded end comes in to about 15.6, so it joins the rim without showing in the glass.
    c.fill(segment({58, 58}, {80, 80}, 7), colour);
    return c;
}

Canvas avatar() {
    Canvas c(96, 96);
    c.fillWithRim(circle({48, 48}, 47), vertical(hex("#3A4AA8"), hex("#222A6E"), 0, 96), 3, hex("#38F2FF"));
    c.fill(circle({48, 38}, 16), hex("#FFFFFF"));
    // The shoulders' box runs down to y 108, past the canvas. Clipping it to radius 44 keeps it
    // off the rim, which takes the outer 3 of the disc's 47 pixels.
    c.fill(intersect(roundedBox({48, 84}, {28, 24}, 20), circle({48, 48}, 44)), hex("#FFFFFF"));
    return c;
}

Canvas bolt() {
    Canvas c(96, 96);
    const auto shape = polygon({{56, 6}, {20, 54}, {44, 54}, {36, 90}, {76, 38}, {52, 38}, {62, 6}});
    c.fill(shape, vertical(hex("#B6FF9A"), hex("#3FD16F"), 6, 90));
    return c;
}

Canvas coin() {
    Canvas c(96, 96);
    c.fill(circle({48, 48}, 40), hex("#B86A00"));
    // The face sits 2 pixels higher than the base and is 3 smaller in radius, so the dark edge
    // shows 1 pixel at the top and 5 at the bottom, like a coin's thickness.
    c.fill(circle({48, 46}, 37), vertical(hex("#FFF08A"), hex("#FFB020"), 10, 84));
    c.stroke(circle({48, 46}, 28), 3, hex("#FFFFFF70"));
    c.fill(roundedBox({48, 46}, {5, 16}, 3), hex("#B86A00C0"));
    return c;
}

Canvas gem() {
    Canvas c(96, 96);
    c.fill(polygon({{26, 16}, {70, 16}, {88, 36}, {48, 84}, {8, 36}}), hex("#0E6E9C"));
    c.fill(polygon({{29, 20}, {67, 20}, {82, 36}, {48, 77}, {14, 36}}),
           vertical(hex("#9AF3FF"), hex("#1FB2E8"), 20, 77));
    c.fill(polygon({{29, 20}, {48, 20}, {38, 36}, {14, 36}}), hex("#FFFFFF70"));
    return c;
}

Canvas starIcon() {
    Canvas c(96, 96);
    c.fill(star({48, 51}, 44, 19), hex("#B86A00"));
    c.fill(star({48, 51}, 39, 16.5f), vertical(hex("#FFF08A"), hex("#FFB020"), 8, 88));
    return c;
}

// The loading screen's emblem: a track ring with a lit arc and the ball.
Canvas loadRing() {
    Canvas c(192, 192);
    c.fill(ring({96, 96}, 76, 10), hex("#FFFFFF30"));
    // Keeps the ring's right half: points with a negative angle get 1000, and max turns that into
    // far outside. At (172, 96) the result is -10, inside; at (20, 96) it is 1000. The value jumps
    // at the two ends, so it is no true distance there and an outline or halo would not follow
    // them.
    const Sdf arc = [](glm::vec2 p) {
        const glm::vec2 d = p - glm::vec2(96, 96);
        const float angle = std::atan2(d.x, -d.y);  // 0 at the top, clockwise
        const float outside = angle < 0.0f ? 1e3f : 0.0f;
        return std::max(std::abs(glm::length(d) - 76.0f) - 10.0f, outside);
    };
    c.fill(arc, vertical(hex("#38F2FF"), hex("#9A6BFF"), 10, 182));
    c.fill(circle({96, 96}, 34), vertical(hex("#FFFFFF"), hex("#BFC8FF"), 62, 130));
    c.fill(circle({84, 84}, 10), hex("#FFFFFFB0"));
    return c;
}

// The guide tip: the ball on its track between two drag arrows.
Canvas guideDrag() {
    Canvas c(192, 192);
    c.fill(ring({96, 96}, 70, 7), hex("#38F2FF80"));
    c.fill(circle({96, 96}, 26), vertical(hex("#FFF08A"), hex("#FFB020"), 70, 122));
    // The arrows mirror each other about x = 96 and are drawn last, so they cover the track where
    // they cross it. Each stops 8 pixels short of the ball.
    c.fill(polygon({{10, 96}, {40, 70}, {40, 86}, {62, 86}, {62, 106}, {40, 106}, {40, 122}}),
           hex("#FFFFFF"));
    c.fill(polygon({{182, 96}, {152, 70}, {152, 86}, {130, 86}, {130, 106}, {152, 106}, {152, 122}}),
           hex("#FFFFFF"));
    return c;
}

}  // namespace

void addMainScreenSprites(std::vector<SpriteArt>& out) {
    out.push_back({"icon_songs", notes(kIdle)});
    out.push_back({"icon_songs_xz", notes(kPicked)});
    out.push_back({"icon_set", cog(kIdle)});
    out.push_back({"icon_set_xz", cog(kPicked)});
    // These three pairs mark the picked form with "_l", the two above with "_xz", so one suffix
    // rule does not cover all tabs.
    out.push_back({"sc_bn_shop", bag(kIdle)});
    out.push_back({"sc_bn_shop_l", bag(kPicked)});
    out.push_back({"sc_bn_ac", gift(kIdle)});
    out.push_back({"sc_bn_ac_l", gift(kPicked)});
    out.push_back({"sc_bn_sou", lens(kIdle)});
    out.push_back({"sc_bn_sou_l", lens(kPicked)});
    out.push_back({"icon_avatar", avatar()});
    out.push_back({"icon_tili", bolt()});
    out.push_back({"icon_gold", coin()});
    out.push_back({"icon_diamond", gem()});
    out.push_back({"icon_star", starIcon()});
    out.push_back({"load_ring", loadRing()});
    out.push_back({"guide_drag", guideDrag()});
}

}  // namespace arcroll::atlas
