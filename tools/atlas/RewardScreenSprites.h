#pragma once

#include <vector>

#include "tools/atlas/Sprites.h"

namespace arcroll::atlas {

// The reward screens' art in the "common" atlas: the daily popup's day tiles
// (`tile_day`, the wide `tile_day_big`, today's glow `tile_today`, all sliced,
// and the claimed tick `tile_claimed`), the song-unlock icon `icon_gq`, the login
// bonus gifts `gift_close` and `gift_open`, the key chest closed, opening and open
// (`chest_close`, `chest_opening`, `chest_open`), its lock `chest_lock` and the
// ad badge `icn_ad`.
void addRewardScreenSprites(std::vector<SpriteArt>& out);

}  // namespace arcroll::atlas
