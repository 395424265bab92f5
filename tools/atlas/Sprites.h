#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/atlas/Canvas.h"

namespace arcroll::atlas {

// One picture of an atlas, painted at its own size.
struct SpriteArt {
    std::string name;
    Canvas canvas;
    std::array<int, 4> border{0, 0, 0, 0};  // left, bottom, right, top: kept unstretched when sliced
};

// The menu art of the atlases "common" (stars, difficulty badges, song frames,
// diamond icons, the HUD's keys), "main" (preview play/pause) and "songicon"
// (one icon per song id); the level screens' "game" atlas is in GameScreenSprites.h.
std::vector<SpriteArt> commonSprites();
std::vector<SpriteArt> mainSprites();
std::vector<SpriteArt> songIconSprites(const std::vector<int>& songIds);

}  // namespace arcroll::atlas
