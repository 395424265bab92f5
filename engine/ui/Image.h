#pragma once

#include <memory>
#include <string>

#include "engine/ui/FillGeometry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiMaterial.h"

namespace engine::ui {

// A sprite (or a plain colour rectangle when it has none) in its rectangle,
// drawn whole or partly filled.
class Image : public Graphic {
public:
    // The integer values are the template values.
    enum class Type { Simple = 0, Sliced = 1, Filled = 3 };

    std::string atlas;   // atlas name ("common")
    std::string sprite;  // sprite name inside it
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    FillOrigin fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;
    float pixelsPerUnit = 1.0f;  // sprite pixels per canvas unit, for the size of sliced borders
    std::shared_ptr<const UiMaterial> material;  // none: drawn as it is

    // Shows sprite `spriteName` of atlas `atlasName`; a sprite that is not there leaves the image without
    // one.
    void setSprite(const std::string& atlasName, const std::string& spriteName);
    // Shows no sprite (a colour rectangle).
    void clearSprite();
    // The sprite shown; null when none is set or it is not in its atlas.
    const Sprite* currentSprite();
    // The fill amount, kept in 0..1 as a bar would show it.
    void setFillAmount(float amount);

    void populate(const DrawContext& ctx) override;

private:
    std::shared_ptr<SpriteAtlas> atlasRef_;
    std::string resolvedAtlas_;
};

}  // namespace engine::ui
