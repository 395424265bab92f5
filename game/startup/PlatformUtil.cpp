/*
 * Keeps the one platform object and holds the longer methods of the phone and desktop variants.
 */
#include "game/startup/PlatformUtil.h"

#include <exception>

#include "game/audio/Vibration.h"
#include "game/core/GameLog.h"
#include "game/startup/Platform_Android.h"
#include "game/startup/Platform_PC.h"

namespace arcroll {
namespace {

std::unique_ptr<PlatformUtil>& slot() {
    static std::unique_ptr<PlatformUtil> instance;
    return instance;
}

}  // namespace

PlatformUtil* PlatformUtil::getInstance() {
    auto& instance = slot();
    if (!instance) {
#if defined(__ANDROID__)
        instance = std::make_unique<Platform_Android>();
#else
        instance = std::make_unique<Platform_PC>();
#endif
        // Runs with the object already in the slot, so an init() that calls getInstance() gets
        // this same object.
        instance->init();
    }
    return instance.get();
}

void PlatformUtil::setInstance(std::unique_ptr<PlatformUtil> platform) {
    // Destroys the former platform, so pointers that getInstance() handed out earlier must not be
    // used after this.
    slot() = std::move(platform);
    if (slot()) {
        slot()->init();
    }
}

void Platform_Android::vibrate(int time) {
    try {
        Vibration::Vibrate(time == 0 ? 40 : time);
    } catch (const std::exception& e) {
        GameLog::Error(std::string("Platform_Android.vibrate异常----") + e.what());
    }
}

std::string Platform_Android::getCountryZipCode() {
    if (!currentActivity || !androidUtils) {
        return "US";
    }
    std::string error;
    // A call that yields no value also ends in "US".
    const std::string code = androidUtils->callString("getCountryZipCode", error).value_or("US");
    GameLog::Info("countryZipCode = " + code);
    return code;
}

void Platform_PC::init() {
    GameLog::Info("Platform_PC.init");
}

std::int64_t Platform_PC::getTotalRam() {
    if (totalRam == 0) {
        // Stored as well as returned, so code that reads the field directly sees the same figure
        // from then on.
        totalRam = 8000000000LL;
    }
    return totalRam;
}

}  // namespace arcroll
