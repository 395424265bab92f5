#pragma once

#include <vector>

#include "tools/atlas/Sprites.h"

namespace arcroll::atlas {

// Atlas "character": one icon per ball skin, named by its id, each in the look
// its ball has in the level, plus the carousel's cell frame, equipped badge,
// equipped frame and the ready screen's skin button.
std::vector<SpriteArt> characterSprites(const std::vector<int>& skinIds);
// Atlas "shop": the goods icons ball_<id> and scene_<id>, the tab icons in
// their chosen and unchosen forms and the item frame, highlight, lock and badge.
std::vector<SpriteArt> shopSprites();

}  // namespace arcroll::atlas
