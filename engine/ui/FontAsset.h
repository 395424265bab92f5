#pragma once

#include <string>

#include "engine/text/FontLibrary.h"

namespace engine::ui {

// A font file the game ships under the packaged resources (.ttf, .otf or .ttc), loaded with
// Resources::load<FontAsset>("Fonts/NotoSansThai"). Loading it puts it into the UI's font library
// before the system's fonts: texts that name its family get it, and its letters come first in the
// fallback search, so a new script needs only its font file.
struct FontAsset {
    std::string path;                   // the resource path it was loaded by
    text::FaceId face = text::kNoFace;  // its first face in FontLibrary::shared()
    std::string family;
};

// Installs the FontAsset loader (once; UiSystem::registerComponents calls it).
void registerFontLoader();

}  // namespace engine::ui
