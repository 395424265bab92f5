#pragma once

#include <vector>

#include "engine/scene/MessageBus.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/core/GameClock.h"
#include "game/ui/AccrualLoginRewards.h"
#include "game/ui/DailyLoginRewardItem.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

// The daily login popup: seven day tiles (the seventh the big one) of which
// today's is claimed with a tap, the login bonus row, the number of days
// claimed and the time left until the next day's tile. It stays open until
// today's reward is claimed and closes with the reward popup.
class DailyLoginLayer : public LayerBase {
public:
    DailyLoginLayer() = default;
    DailyLoginLayer(const DailyLoginLayer&) = default;

    engine::Ref<AccrualLoginRewards> accrualRewards;
    engine::Ref<DailyLoginRewardItem> rewardBigItem;
    engine::Ref<DailyLoginRewardItem> rewardItem;  // the template of days 1..6
    engine::Ref<engine::Transform> rewardRoot;
    engine::Ref<engine::ui::Text> dayTxt;
    engine::Ref<engine::ui::Text> timeTxt;
    // Set once today's reward is claimed: only then does the popup close.
    bool mIsClose = false;
    // The next local midnight.
    GameClock::Clock::time_point _freshDate{};

    // The popup while it is open; null otherwise.
    static DailyLoginLayer* Instance();

    // Closes only once today's reward is claimed.
    void Close() override;
    // Confirm claims today's tile, as a tap on it does.
    bool OnConfirmKey() override;
    // The tiles' marks and the days claimed again (after a claim).
    void RefreshTiles();
    // The countdown's text at the game clock's now.
    std::string CountdownText();

    const std::vector<engine::Ref<DailyLoginRewardItem>>& tiles() const { return tiles_; }

    static void registerComponent();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::ListenerToken listener_ = 0;
    std::vector<engine::Ref<DailyLoginRewardItem>> tiles_;
};

}  // namespace arcroll
