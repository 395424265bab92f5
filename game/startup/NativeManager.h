#pragma once

#include <chrono>

#include "engine/scene/Component.h"

namespace arcroll {

// Shows a native ad on a tab switch, at most once every 10 seconds.
class NativeManager : public engine::Component {
public:
    // Shows the "tabNative" placement when 10 s have passed since the last one
    // and the ad bridge has a native ad ready. Returns whether it showed one.
    static bool ShowTabNative();

    // When the last tab native ad was shown (UTC clock).
    static inline std::chrono::system_clock::time_point showTime{};
};

}  // namespace arcroll
