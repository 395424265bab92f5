#include "tools/atlas/RewardScreenSprites.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace arcroll::atlas {
namespace {

constexpr int kTileBorder = 28;

const glm::vec4 kGold = hex("#FFD23F");
const glm::vec4 kDeepGold = hex("#B86A00");
const glm::vec4 kCyan = hex("#38F2FF");
const glm::vec4 kViolet = hex("#9A6BFF");
const glm::vec4 kMagenta = hex("#FF3D8B");

// A day tile: a navy card with a lit rim, sliced so it fits any size.
Canvas dayTile(glm::vec4 top, glm::vec4 bottom, glm::vec4 rim) {
    Canvas c(96, 96);
    const Sdf card = roundedBox({48, 48}, {46, 46}, 22);
    c.fillWithRim(card, vertical(top, bottom, 2, 94), 3, rim);
    c.fill(roundedBox({48, 14}, {30, 3}, 3), hex("#FFFFFF18"));
    return c;
}

// Today's tile: a gold rim over the card's edge in a warm halo, hollow so it lies over the
// card and leaves its day, icon and count to be read.
Canvas todayGlow() {
    const Sdf card = roundedBox({48, 48}, {34, 34}, 20);
    Canvas c = halo(grow(card, 2), 96, 12, hex("#FFD23FB0"));
    c.stroke(grow(card, 2), 5, kGold);
    c.stroke(grow(card, -3), 1.5f, hex("#FFF3B060"));
    return c;
}

// The tick over a claimed tile.
Canvas claimedTick() {
    Canvas c(96, 96);
    c.fillWithRim(circle({48, 48}, 44), hex("#2FC46B"), 4, hex("#C8FFE0"));
    const Sdf tick = unite(segment({26, 50}, {42, 66}, 7), segment({42, 66}, {72, 32}, 7));
    c.fill(tick, hex("#FFFFFF"));
    return c;
}

// A song unlock: a record with a note over it.
Canvas songUnlock() {
    Canvas c(128, 128);
    c.glow(circle({64, 64}, 46), 10, hex("#C77DFF70"));
    c.fill(circle({64, 64}, 50), vertical(kViolet, hex("#4A1E9E"), 14, 114));
    for (float r : {40.0f, 31.0f, 22.0f}) {
        c.stroke(circle({64, 64}, r), 1.5f, hex("#FFFFFF40"));
    }
    c.fill(circle({64, 64}, 12), kMagenta);
    c.fill(circle({56, 92}, 11), hex("#FFFFFF"));
    c.fill(roundedBox({65, 66}, {2.5f, 26}, 2), hex("#FFFFFF"));
    c.fill(polygon({{63, 40}, {86, 52}, {86, 62}, {63, 50}}), hex("#FFFFFF"));
    return c;
}

// A gift box of the login bonus, shut (ribbon over the lid) or opened (lid lifted, a glint).
Canvas gift(bool open) {
    Canvas c(112, 112);
    const glm::vec4 body = open ? hex("#3B3F7A") : hex("#FF5C9A");
    const glm::vec4 bodyDark = open ? hex("#23264F") : hex("#C2185B");
    if (open) {
        c.glow(circle({56, 46}, 14), 24, hex("#FFE68AA0"));
    }
    c.fill(roundedBox({56, 76}, {34, 26}, 6), vertical(body, bodyDark, 50, 102));
    c.fill(roundedBox({56, 76}, {6, 26}, 2), open ? hex("#8A93D0") : kGold);
    const float lidY = open ? 34.0f : 48.0f;
    const float tilt = open ? 8.0f : 0.0f;
    c.fill(polygon({{18, lidY + 4 + tilt}, {94, lidY - 4}, {94, lidY + 10}, {18, lidY + 18 + tilt}}),
           open ? hex("#4A4F90") : hex("#FF7AB0"));
    if (!open) {
        c.fill(roundedBox({56, 55}, {6, 9}, 2), kGold);
        c.fill(circle({44, 40}, 9), kGold);
        c.fill(circle({68, 40}, 9), kGold);
        c.fill(circle({56, 44}, 5), kDeepGold);
    }
    return c;
}

// The key chest in its three frames: shut with its lid down, the lid lifting
// with light escaping, and wide open with a glow over the treasure.
Canvas chest(int stage) {
    Canvas c(192, 176);
    const glm::vec4 wood = hex("#8B4A1F");
    const glm::vec4 woodDark = hex("#5A2C10");
    if (stage > 0) {
        c.glow(roundedBox({96, 86}, {50, 10}, 8), stage == 2 ? 46.0f : 26.0f, hex("#FFE68AC0"));
    }
    // The body: planks between two gold bands.
    const Sdf body = roundedBox({96, 120}, {74, 44}, 12);
    c.fill(grow(body, 3), woodDark);
    c.fill(body, vertical(wood, woodDark, 76, 164));
    for (float x : {46.0f, 146.0f}) {
        c.fill(roundedBox({x, 120}, {8, 44}, 3), vertical(kGold, kDeepGold, 76, 164));
    }
    c.fill(roundedBox({96, 84}, {74, 6}, 3), kGold);
    if (stage == 0) {
        const Sdf lid = roundedBox({96, 62}, {76, 26}, 22);
        c.fill(grow(lid, 3), woodDark);
        c.fill(lid, vertical(hex("#A85A28"), wood, 36, 88));
        for (float x : {46.0f, 146.0f}) {
            c.fill(roundedBox({x, 62}, {8, 26}, 3), vertical(kGold, kDeepGold, 36, 88));
        }
    } else {
        const float lift = stage == 1 ? 26.0f : 58.0f;
        const float lean = stage == 1 ? 8.0f : 20.0f;
        // The inside shows gold where the lid has lifted.
        c.fill(roundedBox({96, 84}, {68, 8}, 4), hex("#FFE68A"));
        c.fill(polygon({{22, 84 - lift + lean},
                        {170, 84 - lift - lean},
                        {170, 58 - lift - lean},
                        {22, 58 - lift + lean}}),
               vertical(hex("#A85A28"), wood, 20, 90));
        if (stage == 2) {
            for (const glm::vec2 spark : {glm::vec2(60, 60), glm::vec2(132, 54), glm::vec2(96, 40)}) {
                c.fill(star(spark, 12, 3, 4), hex("#FFFFFFE0"));
            }
        }
    }
    return c;
}

// The lock on a shut chest.
Canvas chestLock() {
    Canvas c(64, 72);
    c.stroke(circle({32, 24}, 16), 6, hex("#D9D9E8"));
    c.fill(roundedBox({32, 48}, {24, 20}, 6), vertical(kGold, kDeepGold, 28, 68));
    c.fill(circle({32, 44}, 5), hex("#5A2C10"));
    c.fill(roundedBox({32, 54}, {2.5f, 7}, 2), hex("#5A2C10"));
    return c;
}

// The ad badge on the button that brings three more keys: a play triangle in a screen.
Canvas adBadge() {
    Canvas c(96, 96);
    const Sdf screen = roundedBox({48, 48}, {40, 32}, 10);
    c.fill(screen, vertical(hex("#FFFFFF"), hex("#D8E4FF"), 16, 80));
    c.fill(polygon({{38, 32}, {64, 48}, {38, 64}}), kCyan * glm::vec4(0.6f, 0.6f, 0.6f, 1.0f));
    return c;
}

}  // namespace

void addRewardScreenSprites(std::vector<SpriteArt>& out) {
    constexpr int b = kTileBorder;
    out.push_back({"tile_day", dayTile(hex("#2C3380"), hex("#161A4A"), hex("#5A6AD8")), {b, b, b, b}});
    out.push_back({"tile_day_big", dayTile(hex("#5B2C8A"), hex("#241452"), kGold), {b, b, b, b}});
    out.push_back({"tile_today", todayGlow(), {b + 8, b + 8, b + 8, b + 8}});
    out.push_back({"tile_claimed", claimedTick()});
    out.push_back({"icon_gq", songUnlock()});
    out.push_back({"gift_close", gift(false)});
    out.push_back({"gift_open", gift(true)});
    for (int stage = 0; stage < 3; ++stage) {
        static constexpr const char* kNames[] = {"chest_close", "chest_opening", "chest_open"};
        out.push_back({kNames[stage], chest(stage)});
    }
    out.push_back({"chest_lock", chestLock()});
    out.push_back({"icn_ad", adBadge()});
}

}  // namespace arcroll::atlas
