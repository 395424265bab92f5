#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace arcroll {

// What kind of renderer a colour receiver drives.
enum class BianSeType : std::int32_t { Particle = 0, Trail = 1, Color = 2 };

// A coloured piece of the scene: takes the level's theme colour when it is
// shown (fading in over half a second) and whenever a colour gate recolours the scene.
class MaterialColor : public engine::Component {
public:
    BianSeType bianSeType = BianSeType::Color;
    bool isCanBeManager = true;
    std::string _Color = "_Color";
    bool isAlphaChange = true;
    float _alpha = 1.0f;

    // Writes the colour into the material's `_Color` parameter: with onlyAlpha
    // the material keeps its red, green and blue and takes `a`; otherwise it takes
    // r, g, b and keeps its alpha.
    void setColor(float r, float g, float b, float a, bool onlyAlpha);

protected:
    void awake() override;
    void onEnable() override;
    void update() override;
};

// Every registered colour receiver; recolouring prunes the destroyed ones.
class MaterialColorManager {
public:
    // Recolours every live receiver in registration order.
    static void setColor(float r, float g, float b, float a);
    // Registers a receiver.
    static void add(MaterialColor* receiver);
    // Receivers currently listed (destroyed ones included until the next recolouring).
    static std::size_t count();
};

}  // namespace arcroll
