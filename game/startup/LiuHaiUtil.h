#pragma once

#include "engine/scene/Component.h"

namespace arcroll {

// Moves a UI element down out from under a screen notch: by the height the
// safe area leaves uncovered, in units of the 1560-unit-high canvas.
class LiuHaiUtil : public engine::Component {
public:
    // The unsafe height in canvas units for a screen `screenHeight` pixels high
    // whose safe area is `safeHeight` pixels high.
    static float NotchGap(float screenHeight, float safeHeight);

protected:
    void start() override;
};

}  // namespace arcroll
