#pragma once

#include "engine/platform/PhoneActivity.h"
#include "game/startup/PlatformUtil.h"

namespace arcroll {

// The phone. Its memory answer is fixed at 2,000,000,000 bytes, so phones
// always get the lower graphics tier whatever the developer panel sets.
class Platform_Android : public PlatformUtil {
public:
    // Sets none of the handles: the country query then answers "US".
    void init() override {}
    // Buzzes for `time` ms, 40 ms when `time` is 0.
    void vibrate(int time) override;
    std::int64_t getTotalRam() override { return 2000000000LL; }
    // "US" while there is no activity handle, else the utility class's "getCountryZipCode".
    std::string getCountryZipCode() override;
    std::string getCPUInfo() override { return "0-0"; }
    std::string getDeviceModel() override { return "unknown-android"; }
    int getApiLevel() override { return 0; }
    void getREADPHONESTATE() override {}
    bool checkREADPHONESTATE() override { return false; }

    // The Android utility class, the platform's player class and the current
    // activity; the bridge that would set them is not wired, so they stay null.
    engine::PhoneActivity* androidUtils = nullptr;
    engine::PhoneActivity* unityPlayer = nullptr;
    engine::PhoneActivity* currentActivity = nullptr;
};

}  // namespace arcroll
