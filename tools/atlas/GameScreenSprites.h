#pragma once

#include <vector>

#include "tools/atlas/Sprites.h"

namespace arcroll::atlas {

// The in-level screens' art, atlas "game": hearts, the guide finger, the revive
// countdown ring, progress bars, star markers, buttons and the dimmed backdrop.
std::vector<SpriteArt> gameSprites();
// The HUD's key and its empty slot, which live in the "common" atlas.
void addKeySprites(std::vector<SpriteArt>& out);

}  // namespace arcroll::atlas
