/*
 * Loads a packaged font descriptor, parses it and moves the result into the bitmap font of the
 * given name. Both fields must be filled before awake runs, since that is where they are read.
 */
#include "game/data/CustomFontImportor.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Resources.h"
#include "engine/ui/BitmapFont.h"
#include "game/core/GameLog.h"

namespace arcroll {

void CustomFontImportor::registerComponent() {
    // The lambda runs only while the static is initialised, so repeated calls register nothing
    // twice.
    static const bool done = [] {
        engine::ComponentRegistry::instance()
            .add<CustomFontImportor>("CustomFontImportor")
            .field("font", &CustomFontImportor::font)
            .field("textAsset", &CustomFontImportor::textAsset);
        return true;
    }();
    (void)done;
}

void CustomFontImportor::awake() {
    if (font.empty() || textAsset.empty()) {
        return;
    }
    const auto descriptor = engine::Resources::load<engine::TextAsset>(textAsset);
    if (!descriptor) {
        GameLog::Error("CustomFontImportor: no descriptor " + textAsset);
        return;
    }
    std::string error;
    // Parsing comes before the font is fetched, so a missing or malformed descriptor is logged and
    // leaves the font's table as it was.
    auto parsed = engine::ui::parseBitmapFontDescriptor(descriptor->text(), error);
    if (!parsed) {
        GameLog::Error("CustomFontImportor: " + textAsset + ": " + error);
        return;
    }
    auto target = engine::ui::BitmapFont::named(font);
    target->characterInfo = std::move(parsed->characters);
    target->lineHeight = static_cast<float>(parsed->lineHeight);
    target->size = static_cast<float>(parsed->size);
}

}  // namespace arcroll
