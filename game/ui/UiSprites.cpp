/*
 * Tries the sprite first, then picks the colour by whether the image holds one.
 */
#include "game/ui/UiSprites.h"

namespace arcroll {

void showSprite(engine::ui::Image& image, const std::string& atlas, const std::string& name,
                const engine::Color& fallback) {
    image.setSprite(atlas, name);
    if (image.currentSprite()) {
        // Clears the tint an earlier fallback may have left.
        image.color = engine::Color::white();
        return;
    }
    image.clearSprite();
    image.color = fallback;
}

}  // namespace arcroll
