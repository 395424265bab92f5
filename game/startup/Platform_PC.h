#pragma once

#include "game/startup/PlatformUtil.h"

namespace arcroll {

// The desktop. It reports a roomy machine (8,000,000,000 bytes) unless the
// developer panel has set `totalRam`, so the graphics tier can be tried out.
class Platform_PC : public PlatformUtil {
public:
    void init() override;
    void vibrate(int /*time*/) override {}
    // `totalRam`, or 8,000,000,000 (kept in `totalRam`) when it is 0.
    std::int64_t getTotalRam() override;
    std::string getCountryZipCode() override { return "US"; }
    std::string getCPUInfo() override { return "4-1300000"; }
    std::string getDeviceModel() override { return "PC"; }
    int getApiLevel() override { return 30; }
    void getREADPHONESTATE() override {}
    bool checkREADPHONESTATE() override { return false; }
};

}  // namespace arcroll
