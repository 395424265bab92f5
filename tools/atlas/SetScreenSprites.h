#pragma once

#include <vector>

#include "tools/atlas/Sprites.h"

namespace arcroll::atlas {

// The settings screens' art, atlas "set": the vibration switch's tracks and
// knobs, the panel, rows and buttons, the row icons, the sensitivity slider,
// the rating stars, the language tick and the calibration pad.
std::vector<SpriteArt> setSprites();

}  // namespace arcroll::atlas
