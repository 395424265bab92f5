#include "game/ui/MenuLayers.h"

#include "game/data/GameData.h"
#include "game/ui/GameOverLayer.h"
#include "game/ui/RewardLayer.h"
#include "game/ui/SongLayer.h"

namespace arcroll {

void registerMenuLayers() {
    GameOverLayer::registerComponent();
    SongLayer::registerComponent();
    RewardLayer::registerComponent();
    // The diamonds shown follow every change while the results screen is up.
    GameData::SetScreenRefresher([] {
        if (GameOverLayer* results = GameOverLayer::Instance()) {
            results->refreshUI();
        }
    });
}

}  // namespace arcroll
