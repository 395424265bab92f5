#pragma once

#include <memory>

#include "engine/ui/SpriteAtlas.h"

namespace arcroll {

// The game's seven sprite atlases, each loaded from the packaged resources on
// first request and kept; a failed load is tried again at the next request.
class AtlasUtil {
public:
    using Atlas = std::shared_ptr<engine::ui::SpriteAtlas>;
    static Atlas getAtlas_common();     // "Atlas/common"
    static Atlas getAtlas_character();  // "Atlas/character"
    static Atlas getAtlas_songicon();   // "Atlas/songicon"
    static Atlas getAtlas_main();       // "Atlas/main"
    static Atlas getAtlas_game();       // "Atlas/game"
    static Atlas getAtlas_set();        // "Atlas/set"
    static Atlas getAtlas_shop();       // "Atlas/shop"
    // Lets go of the kept atlases: the next request finds them again (a new resource root, a new test).
    static void Forget();
};

}  // namespace arcroll
