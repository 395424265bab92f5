#pragma once

#include <string>

#include "engine/scene/Color.h"
#include "engine/ui/Image.h"

namespace arcroll {

// Puts sprite `name` of atlas `atlas` on `image`. Until the atlas holds that
// sprite the image shows a plain rectangle of `fallback` instead, so a screen
// reads the same with or without its art.
void showSprite(engine::ui::Image& image, const std::string& atlas, const std::string& name,
                const engine::Color& fallback);

// The HUD's plain colours for art its atlas lacks.
namespace UiColors {
inline constexpr engine::Color heartFull{1.0f, 0.25f, 0.45f, 1.0f};
inline constexpr engine::Color heartEmpty{0.25f, 0.25f, 0.32f, 1.0f};
inline constexpr engine::Color keyFull{1.0f, 0.82f, 0.2f, 1.0f};
inline constexpr engine::Color keyEmpty{0.25f, 0.25f, 0.32f, 1.0f};
}  // namespace UiColors

}  // namespace arcroll
