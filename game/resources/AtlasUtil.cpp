/*
 * Hands out the sprite atlases from one file-wide slot each. A getter passes its slot and atlas
 * name to cached(), which searches only while the slot is null. No lock guards the slots, so the
 * getters and Forget() belong on one thread.
 */
#include "game/resources/AtlasUtil.h"

#include <string_view>

namespace arcroll {

namespace {

AtlasUtil::Atlas cached(AtlasUtil::Atlas& slot, std::string_view name) {
    if (!slot) {
        slot = engine::ui::SpriteAtlas::find(name);
    }
    return slot;
}

AtlasUtil::Atlas atlas_common, atlas_character, atlas_songicon, atlas_main, atlas_game, atlas_set, atlas_shop;

}  // namespace

AtlasUtil::Atlas AtlasUtil::getAtlas_common() {
    return cached(atlas_common, "common");
}
AtlasUtil::Atlas AtlasUtil::getAtlas_character() {
    return cached(atlas_character, "character");
}
AtlasUtil::Atlas AtlasUtil::getAtlas_songicon() {
    return cached(atlas_songicon, "songicon");
}
AtlasUtil::Atlas AtlasUtil::getAtlas_main() {
    return cached(atlas_main, "main");
}
AtlasUtil::Atlas AtlasUtil::getAtlas_game() {
    return cached(atlas_game, "game");
}
AtlasUtil::Atlas AtlasUtil::getAtlas_set() {
    return cached(atlas_set, "set");
}
AtlasUtil::Atlas AtlasUtil::getAtlas_shop() {
    return cached(atlas_shop, "shop");
}

void AtlasUtil::Forget() {
    for (Atlas* slot : {&atlas_common, &atlas_character, &atlas_songicon, &atlas_main, &atlas_game,
                        &atlas_set, &atlas_shop}) {
        // This drops only the slot's own reference; a caller still holding the pointer keeps its
        // atlas alive.
        slot->reset();
    }
}

}  // namespace arcroll
