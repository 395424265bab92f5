#pragma once

#include <vector>

#include "tools/atlas/Sprites.h"

namespace arcroll::atlas {

// The main screen's art in the "main" atlas: tab icons with their picked forms,
// the top bar's counters and avatar, the loading emblem and the guide tip.
void addMainScreenSprites(std::vector<SpriteArt>& out);

}  // namespace arcroll::atlas
