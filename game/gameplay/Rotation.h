#pragma once

#include "engine/scene/Component.h"

namespace arcroll {

// Spins its object about its own z axis at 180 degrees per second of game time.
class Rotation : public engine::Component {
protected:
    void update() override;
};

}  // namespace arcroll
