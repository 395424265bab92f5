/*
 * Registers the components of the screens around the song list, one class after another.
 */
#include "game/ui/MainScreens.h"

#include "game/ui/AdScreens.h"
#include "game/ui/GuideLayer.h"
#include "game/ui/LoadLayer.h"
#include "game/ui/MainLayer.h"
#include "game/ui/ShopLayer.h"
#include "game/ui/TopPanel.h"
#include "game/ui/WelComeLayer.h"

namespace arcroll {

void registerMainScreens() {
    // The initialiser of a local static runs once, on the first call, so later calls register
    // nothing again.
    static const bool done = [] {
        LoadLayer::registerComponent();
        MainLayer::registerComponent();
        TopPanel::registerComponent();
        WelComeLayer::registerComponent();
        GuideLayer::registerComponent();
        ShopLayer::registerComponent();
        registerAdScreens();
        return true;
    }();
    (void)done;
}

}  // namespace arcroll
