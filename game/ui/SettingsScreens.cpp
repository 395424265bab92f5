/*
 * Puts the registrations of the settings-related screens behind a run-once guard.
 */
#include "game/ui/SettingsScreens.h"

#include "game/ui/CalibrateLayer.h"
#include "game/ui/LanguageLayer.h"
#include "game/ui/RateLayer.h"
#include "game/ui/SetLayer.h"

namespace arcroll {

void registerSettingsScreens() {
    // The lambda runs while this static is initialized, which happens once; later calls skip it.
    static const bool done = [] {
        SetLayer::registerComponent();
        UILanguageItem::registerComponent();
        LanguageLayer::registerComponent();
        RateLayer::registerComponent();
        CalibrateLayer::registerComponent();
        return true;
    }();
    (void)done;
}

}  // namespace arcroll
