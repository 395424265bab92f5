#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace arcroll {

// The device as the game sees it: vibration, the memory size that picks the
// graphics quality, and a few facts for analytics. Every answer of this base
// is a neutral value; the platform variants override what they know.
class PlatformUtil {
public:
    virtual ~PlatformUtil() = default;

    // The platform in use, made on first use: Platform_Android on a phone,
    // Platform_PC on the desktop (so the desktop's memory figure drives the tier).
    static PlatformUtil* getInstance();
    // Replaces the platform in use and calls its init() (null: made again on next use).
    static void setInstance(std::unique_ptr<PlatformUtil> platform);

    virtual void init() {}
    // Buzzes for `time` milliseconds.
    virtual void vibrate(int /*time*/) {}
    // Total memory in bytes.
    virtual std::int64_t getTotalRam() { return 8000000000LL; }
    virtual std::string getCountryZipCode() { return "US"; }
    virtual std::string getCPUInfo() { return "0_0"; }
    virtual std::string getDeviceModel() { return "unknown"; }
    virtual int getApiLevel() { return 0; }
    virtual void getREADPHONESTATE() {}
    virtual bool checkREADPHONESTATE() { return true; }

    // Memory in bytes set from the developer panel; 0 until set.
    std::int64_t totalRam = 0;
};

}  // namespace arcroll
