/*
 * Registers the ad-side components and connects them to the game. Placing them registers them
 * first, and function-local statics keep the registration and the waiting listener to a single run
 * however often these functions are called.
 */
#include "game/ui/AdScreens.h"

#include "engine/scene/MessageBus.h"
#include "game/data/EMessageType.h"
#include "game/ui/AdiWaitingLayer.h"
#include "game/ui/ComMarquee.h"
#include "game/ui/GMLayer.h"
#include "game/ui/HouseAds.h"
#include "game/ui/LayerManager.h"

namespace arcroll {

void registerAdScreens() {
    static const bool done = [] {
        ComMarquee::registerComponent();
        AdiWaitingLayer::registerComponent();
        HouseAdView::registerComponent();
        GMLayer::registerComponent();
        return true;
    }();
    (void)done;
}

void placeAdScreens() {
    registerAdScreens();
    HouseAds::Listen();
    static const bool listening = [] {
        engine::MessageBus::shared().addListener(EMessageType::AdiWaitingOpen, [](const std::any&) {
            // A second open message while the ring is showing is ignored, so layers do not stack
            // up.
            if (!AdiWaitingLayer::Instance()) {
                LayerManager::ShowLayer(Consts::Layer::AdiWaitingLayer);
            }
        });
        return true;
    }();
    (void)listening;
    GMLayer::Place();
}

}  // namespace arcroll
