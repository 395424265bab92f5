#include "game/ui/MenuLayers.h"

#include "game/data/GameData.h"
#include "game/ui/GameOverLayer.h"
#include "game/ui/MainLayer.h"
#include "game/ui/RewardLayer.h"
#include "game/ui/RewardScreens.h"
#include "game/ui/SaveFailureToast.h"
#include "game/ui/SongLayer.h"

namespace arcroll {

void registerMenuLayers() {
    GameOverLayer::registerComponent();
    SongLayer::registerComponent();
    RewardLayer::registerComponent();
    registerRewardScreens();
    // The figures shown follow every change: the main screen's top bar, then the results screen's.
    GameData::SetScreenRefresher([] {
        if (MainLayer* main = MainLayer::Instance()) {
            main->RefreshUI();
        }
        if (GameOverLayer* results = GameOverLayer::Instance()) {
            results->refreshUI();
        }
    });
    WatchSaveFailures();
}

}  // namespace arcroll
