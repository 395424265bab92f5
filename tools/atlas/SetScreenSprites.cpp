/*
 * Paints the settings art in code: small helpers build one Canvas each from shapes and fills, and
 * setSprites at the end collects the results under their sprite names. The helpers share nothing
 * but three colours, so they can be called in any order. Coordinates are pixels of the sprite's
 * own canvas, with y growing downwards. Where a helper takes a flag, both forms keep the same
 * outline, so swapping one sprite for the other does not shift it. Sprites meant for slicing also
 * get a border, and its width depends on the corner radius used when painting.
 */
#include "tools/atlas/SetScreenSprites.h"

#include <cmath>

namespace arcroll::atlas {
namespace {

const glm::vec4 kCyan = hex("#38F2FF");
// Passed by setSprites to the row icons and the arrow, so a change here recolours them together.
const glm::vec4 kIdle = hex("#AEB7E0");
// Shared by the switch that is off and the unfilled slider, which keeps the two wells alike.
const glm::vec4 kTrackOff = hex("#2A2F60");

// The switch's track: a pill, lit cyan when on, a dim well when off.
Canvas switchTrack(bool on) {
    Canvas c(168, 84);
    // The radius equals the half height of 40, which makes the ends full half circles; the box
    // stops 2 pixels short of each canvas edge.
    const Sdf pill = roundedBox({84, 42}, {82, 40}, 40);
    if (on) {
        c.fillWithRim(pill, vertical(hex("#7DF7FF"), hex("#16B8E0"), 2, 82), 3, hex("#FFFFFF70"));
    } else {
        c.fillWithRim(pill, kTrackOff, 4, hex("#5A6199"));
    }
    return c;
}

// The knob: a white disc with a soft ring when on, a grey one when off.
Canvas switchKnob(bool on) {
    Canvas c(80, 80);
    const Sdf disc = circle({40, 40}, 30);
    // The disc reaches 30 from the centre of an 80 pixel canvas, leaving 10 pixels for the halo of
    // 8. A wider halo or disc would be cut at the edge.
    c.fillWithHalo(disc, 8, on ? hex("#FFFFFF80") : hex("#00000060"),
                   on ? vertical(hex("#FFFFFF"), hex("#DDF9FF"), 10, 70)
                      : vertical(hex("#C9CEE8"), hex("#8C93BD"), 10, 70));
    return c;
}

Canvas panel() {
    Canvas c(128, 128);
    // Each corner ends 2 + 36 = 38 pixels in, just inside the 40 pixel border set in setSprites. A
    // larger radius needs a larger border, or the curve gets stretched.
    const Sdf box = roundedBox({64, 64}, {62, 62}, 36);
    c.fillWithRim(box, vertical(hex("#222B73"), hex("#161C4F"), 0, 128), 3, hex("#38F2FF60"));
    return c;
}

Canvas row() {
    Canvas c(96, 96);
    const Sdf box = roundedBox({48, 48}, {46, 46}, 24);
    c.fillWithRim(box, hex("#2C3683"), 2, hex("#FFFFFF20"));
    return c;
}

Canvas button(bool lit) {
    Canvas c(128, 128);
    // Both forms use this box. It leaves 4 pixels at the sides for the lit halo, and the lit
    // gradient runs from 8 to 120, the box's own top and bottom.
    const Sdf box = roundedBox({64, 64}, {60, 56}, 44);
    if (lit) {
        c.fillWithHalo(box, 4, hex("#38F2FF60"), vertical(hex("#7DF7FF"), hex("#12A7D8"), 8, 120));
    } else {
        c.fillWithRim(box, hex("#1A2160"), 4, kCyan);
    }
    return c;
}

Canvas phone(glm::vec4 colour) {
    Canvas c(96, 96);
    c.stroke(roundedBox({48, 48}, {20, 32}, 7), 6, colour);
    c.fill(circle({48, 70}, 4), colour);
    // The ring is painted whole and the paint's alpha cuts it down. The height test ends the arcs:
    // 16 above or below the middle, the ring is still about 34 out sideways, past the limit of 30.
    c.fill(ring({48, 48}, 38, 3), [colour](glm::vec2 p) {
        // Two short arcs either side: the buzz.
        const float side = std::abs(p.x - 48.0f);
        return glm::vec4(colour.r, colour.g, colour.b,
                         side > 30.0f && std::abs(p.y - 48.0f) < 16.0f ? 1.0f : 0.0f);
    });
    return c;
}

Canvas hand(glm::vec4 colour) {
    Canvas c(96, 96);
    // A line with an arrowhead at either end and a disc in the middle, mirrored about x = 48. The
    // parts overlap in one colour, so no seams show.
    c.fill(segment({18, 48}, {78, 48}, 4), colour);
    c.fill(polygon({{10, 48}, {26, 36}, {26, 60}}), colour);
    c.fill(polygon({{86, 48}, {70, 36}, {70, 60}}), colour);
    c.fill(circle({48, 48}, 11), colour);
    return c;
}

Canvas globe(glm::vec4 colour) {
    Canvas c(96, 96);
    c.stroke(circle({48, 48}, 34), 5, colour);
    c.fill(segment({14, 48}, {82, 48}, 2.5f), colour);
    // A radius equal to the half width of 15 turns the box into a tall pill, which reads as a
    // meridian.
    c.stroke(roundedBox({48, 48}, {15, 33}, 15), 4.5f, colour);
    // The parallels lie 18 from the centre, where a circle of radius 34 is about 28.8 wide to each
    // side; ending them at 26 lets them meet the outline without crossing it.
    c.fill(segment({22, 30}, {74, 30}, 2.5f), colour);
    c.fill(segment({22, 66}, {74, 66}, 2.5f), colour);
    return c;
}

Canvas starOutline(glm::vec4 colour) {
    Canvas c(96, 96);
    c.stroke(star({48, 51}, 40, 17), 6, colour);
    return c;
}

Canvas metronome(glm::vec4 colour) {
    Canvas c(96, 96);
    c.stroke(polygon({{34, 12}, {62, 12}, {80, 86}, {16, 86}}), 6, colour);
    // The weight painted next sits on this arm: at y = 42 the arm has x = 48 + 18 * 30 / 46, about
    // 60. Move both together.
    c.fill(segment({48, 72}, {66, 26}, 3.5f), colour);
    c.fill(circle({60, 42}, 6), colour);
    return c;
}

Canvas shield(glm::vec4 colour) {
    Canvas c(96, 96);
    c.stroke(polygon({{48, 10}, {80, 22}, {76, 56}, {48, 86}, {20, 56}, {16, 22}}), 6, colour);
    // The two strokes of the tick share the point {45, 60}; moving it in one of them alone opens a
    // gap.
    c.fill(segment({34, 48}, {45, 60}, 4), colour);
    c.fill(segment({45, 60}, {64, 38}, 4), colour);
    return c;
}

Canvas document(glm::vec4 colour) {
    Canvas c(96, 96);
    c.stroke(roundedBox({48, 48}, {26, 36}, 6), 6, colour);
    for (float y : {32.0f, 46.0f, 60.0f}) {
        c.fill(segment({36, y}, {60, y}, 3), colour);
    }
    return c;
}

Canvas chevron(glm::vec4 colour) {
    Canvas c(48, 48);
    c.fill(segment({18, 10}, {32, 24}, 4), colour);
    c.fill(segment({32, 24}, {18, 38}, 4), colour);
    return c;
}

Canvas sliderTrack(bool fill) {
    Canvas c(48, 24);
    // Slicing with a border of 11 leaves 26 pixels of the width and 2 of the height to stretch, so
    // the border cannot reach 12 on this canvas.
    const Sdf pill = roundedBox({24, 12}, {22, 10}, 10);
    if (fill) {
        c.fill(pill, vertical(hex("#7DF7FF"), hex("#16B8E0"), 2, 22));
    } else {
        c.fill(pill, kTrackOff);
    }
    return c;
}

Canvas sliderHandle() {
    Canvas c(72, 72);
    const Sdf disc = circle({36, 36}, 26);
    c.fillWithHalo(disc, 8, hex("#38F2FF90"), hex("#FFFFFF"));
    c.fill(circle({36, 36}, 9), kCyan);
    return c;
}

Canvas rateStar(bool full) {
    Canvas c(128, 128);
    const Sdf shape = star({64, 68}, 58, 25);
    if (full) {
        // The dark star goes down first and the smaller gradient star over it, so what stays
        // visible of the first forms the edge. The shine has to come last.
        c.fillWithHalo(shape, 8, hex("#FFD23F80"), hex("#B86A00"));
        c.fill(star({64, 68}, 52, 22), vertical(hex("#FFF08A"), hex("#FFB020"), 14, 120));
        c.fill(circle({46, 50}, 7), hex("#FFFFFFA0"));
    } else {
        c.fillWithRim(shape, hex("#1A2160"), 5, hex("#5A6199"));
    }
    return c;
}

Canvas cross(glm::vec4 colour) {
    Canvas c(64, 64);
    c.fill(segment({18, 18}, {46, 46}, 5), colour);
    c.fill(segment({46, 18}, {18, 46}, 5), colour);
    return c;
}

Canvas tick() {
    Canvas c(64, 64);
    c.fill(circle({32, 32}, 28), kCyan);
    c.fill(segment({19, 33}, {28, 42}, 4.5f), hex("#0B0D24"));
    c.fill(segment({28, 42}, {46, 23}, 4.5f), hex("#0B0D24"));
    return c;
}

// The calibration pad: a ring to tap on, and the light that flashes on every beat.
Canvas pad() {
    Canvas c(256, 256);
    c.fillWithRim(circle({128, 128}, 120), hex("#1A2160"), 6, kCyan);
    c.stroke(circle({128, 128}, 92), 3, hex("#38F2FF50"));
    return c;
}

Canvas beat() {
    Canvas c(128, 128);
    // The radius of 36 leaves 28 pixels around the disc, enough for the wide halo of 26.
    const Sdf disc = circle({64, 64}, 36);
    c.fillWithHalo(disc, 26, hex("#FF3D8BA0"), vertical(hex("#FF8CC2"), hex("#E8186A"), 28, 100));
    return c;
}

}  // namespace

std::vector<SpriteArt> setSprites() {
    std::vector<SpriteArt> out;
    out.push_back({"set_slider_vibrate_open", switchTrack(true)});
    out.push_back({"set_slider_vibrate_close", switchTrack(false)});
    out.push_back({"set_btn_vibrate_open", switchKnob(true)});
    out.push_back({"set_btn_vibrate_close", switchKnob(false)});
    // The four border values run left, bottom, right, top. Entries without them keep the zero
    // default and are described to the UI as plain rectangles.
    out.push_back({"set_panel", panel(), {40, 40, 40, 40}});
    out.push_back({"set_row", row(), {28, 28, 28, 28}});
    out.push_back({"set_btn", button(true), {48, 48, 48, 48}});
    out.push_back({"set_btn_line", button(false), {48, 48, 48, 48}});
    out.push_back({"set_icon_vibrate", phone(kIdle)});
    out.push_back({"set_icon_sensitivity", hand(kIdle)});
    out.push_back({"set_icon_language", globe(kIdle)});
    out.push_back({"set_icon_rate", starOutline(kIdle)});
    out.push_back({"set_icon_calibrate", metronome(kIdle)});
    out.push_back({"set_icon_privacy", shield(kIdle)});
    out.push_back({"set_icon_terms", document(kIdle)});
    out.push_back({"set_arrow", chevron(kIdle)});
    out.push_back({"set_slider_bg", sliderTrack(false), {11, 11, 11, 11}});
    out.push_back({"set_slider_fill", sliderTrack(true), {11, 11, 11, 11}});
    out.push_back({"set_slider_handle", sliderHandle()});
    out.push_back({"set_star_empty", rateStar(false)});
    out.push_back({"set_star_full", rateStar(true)});
    out.push_back({"set_close", cross(hex("#FFFFFF"))});
    out.push_back({"set_check", tick()});
    out.push_back({"set_pad", pad()});
    out.push_back({"set_beat", beat()});
    return out;
}

}  // namespace arcroll::atlas
