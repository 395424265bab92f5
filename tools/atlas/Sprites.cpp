/*
 * Paints the menu sprites and returns them as lists, one list per atlas: commonSprites,
 * mainSprites and songIconSprites. The helpers above them work in fixed pixel coordinates and
 * stack layers, usually a dark shape first and a slightly smaller, lighter one over it, so that
 * the difference shows as an edge. Two of the lists are completed by functions from other headers,
 * which append to the same vector. The atlas writer uses the sprite names as keys, so a name must
 * occur once within an atlas.
 */
#include "tools/atlas/Sprites.h"

#include "tools/atlas/GameScreenSprites.h"
#include "tools/atlas/MainScreenSprites.h"
#include "tools/atlas/RewardScreenSprites.h"

#include <cmath>

namespace arcroll::atlas {
namespace {

// Indexed by difficulty minus one in commonSprites, whose loop runs to 4; the array and the loop
// have to grow together.
const glm::vec4 kDifficulty[4] = {hex("#3FD16F"), hex("#4D9BFF"), hex("#FF9A2E"), hex("#FF4560")};

// Scales the colour and leaves alpha alone, so a translucent colour stays equally translucent.
glm::vec4 darker(glm::vec4 c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Canvas starArt(bool earned) {
    Canvas c(96, 96);
    const glm::vec2 centre(48, 51);
    if (earned) {
        // The star that is not earned starts from the same outline, 46 by 20, so the two sprites
        // line up when exchanged.
        c.fill(star(centre, 46, 20), hex("#B86A00"));
        c.fill(star(centre, 41, 17.5f), vertical(hex("#FFF08A"), hex("#FFB020"), 8, 88));
        c.fill(star(centre + glm::vec2(-6, -8), 16, 7), hex("#FFFFFF60"));
    } else {
        c.fill(star(centre, 46, 20), hex("#1E2146"));
        c.fill(star(centre, 40, 17), hex("#3A3F6B"));
    }
    return c;
}

Canvas badge(glm::vec4 colour) {
    Canvas c(110, 34);
    c.fill(roundedBox({55, 17}, {55, 17}, 17), darker(colour, 0.6f));
    // One pixel higher and 2 smaller than the dark pill: it spans 1 to 31 of the 34 rows, leaving
    // an edge of 1 pixel above and 3 below that looks like thickness.
    c.fill(roundedBox({55, 16}, {53, 15}, 15), vertical(colour, darker(colour, 0.8f), 1, 31));
    c.fill(roundedBox({55, 9}, {44, 5}, 5), hex("#FFFFFF30"));
    return c;
}

// The halo around the song card the results screen points the player at (sliced, the card's corners).
Canvas frameHalo() {
    // The box spans 12 to 76 of 88 pixels, so the glow of 12 just fills the margin. Its corners
    // end at 34, inside the border of 36.
    return halo(roundedBox({44, 44}, {32, 32}, 22), 88, 12, hex("#FFE14D"));
}

Canvas frame(glm::vec4 colour) {
    Canvas c(64, 64);
    // The box fills the canvas to its edges, and the radius of 22 stays inside the border of 24,
    // leaving 16 pixels to stretch.
    const auto box = roundedBox({32, 32}, {32, 32}, 22);
    c.fillWithRim(box, vertical(hex("#353B7A"), hex("#272B5C"), 0, 64), 4, colour);
    return c;
}

// A cut gem: a crown over a pointed pavilion, lit from the top left.
void gem(Canvas& c, glm::vec2 at, float size) {
    const float s = size;
    const glm::vec2 tl = at + glm::vec2(-0.5f * s, -0.2f * s);
    const glm::vec2 tr = at + glm::vec2(0.5f * s, -0.2f * s);
    const glm::vec2 ul = at + glm::vec2(-0.28f * s, -0.45f * s);
    const glm::vec2 ur = at + glm::vec2(0.28f * s, -0.45f * s);
    const glm::vec2 bottom = at + glm::vec2(0.0f, 0.5f * s);
    c.fill(polygon({ul, ur, tr, bottom, tl}), hex("#0E6E9C"));
    // The inset of the lighter face, about 6 pixels for a gem of 104. The lower tip moves in by
    // 1.6 times that, because a sharp corner needs more to keep the edge evenly wide.
    const float i = 0.06f * s;
    c.fill(polygon({ul + glm::vec2(i, i), ur + glm::vec2(-i, i), tr + glm::vec2(-i, 0),
                    bottom + glm::vec2(0, -i * 1.6f), tl + glm::vec2(i, 0)}),
           vertical(hex("#9AF3FF"), hex("#1FB2E8"), ul.y, bottom.y));
    // This facet and the next are translucent white over the left side, the upper one stronger,
    // which gives the light its direction.
    c.fill(polygon({ul + glm::vec2(i, i), at + glm::vec2(0, -0.45f * s + i),
                    at + glm::vec2(-0.1f * s, -0.2f * s), tl + glm::vec2(i * 1.5f, 0)}),
           hex("#FFFFFF70"));
    c.fill(polygon({tl + glm::vec2(i, 0), at + glm::vec2(-0.1f * s, -0.2f * s),
                    bottom + glm::vec2(0, -i * 1.6f)}),
           hex("#FFFFFF28"));
}

Canvas diamonds(int count) {
    Canvas c(128, 128);
    if (count == 1) {
        gem(c, {64, 64}, 104);
    } else if (count == 2) {
        gem(c, {44, 70}, 76);
        gem(c, {84, 58}, 82);
    } else {
        // Taken for any count other than 1 or 2. The front gem is painted last so that it overlaps
        // the two behind it.
        gem(c, {36, 78}, 64);
        gem(c, {92, 78}, 64);
        gem(c, {64, 50}, 82);
    }
    return c;
}

Canvas roundButton(bool playing) {
    Canvas c(96, 96);
    c.fillWithRim(circle({48, 48}, 46), hex("#0B0D24B0"), 5, hex("#FFFFFF"));
    // The flag shows the action on offer: pause bars while playing, otherwise a triangle.
    if (playing) {
        c.fill(roundedBox({37, 48}, {6, 19}, 3), hex("#FFFFFF"));
        c.fill(roundedBox({59, 48}, {6, 19}, 3), hex("#FFFFFF"));
    } else {
        c.fill(polygon({{38, 26}, {70, 48}, {38, 70}}), hex("#FFFFFF"));
    }
    return c;
}

// A record sleeve: a colour of its own per song, a disc and a note.
Canvas songIcon(int id) {
    Canvas c(160, 160);
    // Steps of 0.618 of a turn set neighbouring ids far apart in colour: 1001 gives a hue of about
    // 0.65 and 1002 about 0.27.
    const float hue = std::fmod(static_cast<float>(id) * 0.6180339f, 1.0f);
    const glm::vec4 a = hsv(hue, 0.65f, 0.95f);
    // Not wrapped again, so hsv is handed hues up to 1.12 here.
    const glm::vec4 b = hsv(hue + 0.12f, 0.85f, 0.45f);
    c.fill(roundedBox({80, 80}, {80, 80}, 26), vertical(a, b, 0, 160));
    c.fill(circle({80, 80}, 56), hex("#0B0D24E0"));
    for (float r : {48.0f, 38.0f, 28.0f}) {
        c.stroke(circle({80, 80}, r), 1.5f, hex("#FFFFFF30"));
    }
    c.fill(circle({80, 80}, 16), a);
    c.fill(circle({80, 80}, 4), hex("#0B0D24"));
    // The note: a head and a flagged stem, off to the side.
    c.fill(circle({118, 124}, 11), hex("#FFFFFF"));
    // The stem's right side at 129.5 lines up with the head's at 129, so the two join without a
    // step.
    c.fill(roundedBox({127, 98}, {2.5f, 26}, 2), hex("#FFFFFF"));
    c.fill(polygon({{125, 72}, {146, 84}, {146, 94}, {125, 82}}), hex("#FFFFFF"));
    return c;
}

}  // namespace

std::vector<SpriteArt> commonSprites() {
    std::vector<SpriteArt> out;
    out.push_back({"star1", starArt(false)});
    out.push_back({"star2", starArt(true)});
    for (int d = 1; d <= 4; ++d) {
        out.push_back({"difficlut" + std::to_string(d), badge(kDifficulty[d - 1])});
        out.push_back({"frame_songs" + std::to_string(d), frame(kDifficulty[d - 1]), {24, 24, 24, 24}});
    }
    out.push_back({"frame_glow", frameHalo(), {36, 36, 36, 36}});
    for (int n = 1; n <= 3; ++n) {
        out.push_back({"icn_zs" + std::to_string(n), diamonds(n)});
    }
    // Both calls append to out and leave the entries above in place.
    addKeySprites(out);
    addRewardScreenSprites(out);
    return out;
}

std::vector<SpriteArt> mainSprites() {
    std::vector<SpriteArt> out;
    out.push_back({"btn_play", roundButton(false)});
    out.push_back({"btn_zt", roundButton(true)});
    addMainScreenSprites(out);
    return out;
}

std::vector<SpriteArt> songIconSprites(const std::vector<int>& songIds) {
    std::vector<SpriteArt> out;
    for (int id : songIds) {
        out.push_back({std::to_string(id), songIcon(id)});
    }
    return out;
}

}  // namespace arcroll::atlas
