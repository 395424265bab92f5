/*
 * Teaches Resources to load a FontAsset: the path is resolved to a font file, the file is added to
 * the shared FontLibrary, and the resulting face and family name are stored in the asset.
 */
#include "engine/ui/FontAsset.h"

#include <memory>

#include "engine/platform/Log.h"
#include "engine/scene/Resources.h"

namespace engine::ui {

void registerFontLoader() {
    // Repeated calls stop here, so the loader is added only while none is installed.
    if (Resources::hasLoader<FontAsset>()) {
        return;
    }
    Resources::addLoader<FontAsset>([](const std::filesystem::path& root, std::string_view path) {
        // Stays null on both failures; only a file that yields no face is logged.
        std::shared_ptr<FontAsset> out;
        const auto file = Resources::resolve(root, path, {".ttf", ".otf", ".ttc"});
        if (!file) {
            return out;
        }
        text::FontLibrary& fonts = text::FontLibrary::shared();
        const text::FaceId face = fonts.addFontFile(file->string());
        if (face == text::kNoFace) {
            Log::warning("FontAsset: '" + std::string(path) + "' is not a font");
            return out;
        }
        out = std::make_shared<FontAsset>();
        out->path = std::string(path);
        out->face = face;
        out->family = fonts.familyName(face);
        return out;
    });
}

}  // namespace engine::ui
