#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace arcroll {

// Fills a bitmap font's character table from its descriptor when it is created: `font` names the
// BitmapFont (texts draw with it through their "bitmapFont"), `textAsset` the packaged descriptor
// ("Font/hudnum"). Does nothing unless both are set.
class CustomFontImportor : public engine::Component {
public:
    // Registers the component with the template registry (once).
    static void registerComponent();

    std::string font;
    std::string textAsset;

protected:
    void awake() override;
};

}  // namespace arcroll
