#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/Task.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/data/AdType.h"
#include "game/data/KeyChestVisit.h"
#include "game/data/RewardPool.h"
#include "game/ui/KeyRewardItem.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

// The key chests: nine closed chests and the three keys the player collected.
// Each key opens one chest, whose reward is drawn without repetition from the
// key reward table. With the keys spent an ad brings three more (twice per
// visit); after the third set only the way out is left.
class KeyCollectLayer : public LayerBase, public IAdRewarded {
public:
    KeyCollectLayer() = default;

    std::vector<engine::Ref<engine::ui::Image>> KeyLst;
    engine::Ref<engine::Transform> rewardItemRoot;
    engine::Ref<KeyRewardItem> rewardItem;
    engine::Ref<engine::ui::CanvasGroup> adRoot;
    engine::Ref<engine::GameObject> commonRoot;
    engine::Ref<engine::GameObject> nextRoot;
    engine::Ref<engine::ui::Button> nextBtn;
    engine::Ref<engine::ui::Button> adBtn;
    engine::Ref<engine::ui::Button> closeBtn;
    bool isDelayEnd = false;

    // The screen while it is open; null otherwise.
    static KeyCollectLayer* Instance();

    // Keys left in this visit.
    int KeyCnt() const { return visit_.keysLeft(); }
    const KeyChestVisit& visit() const { return visit_; }
    const std::vector<engine::Ref<KeyRewardItem>>& chests() const { return chests_; }
    const RewardPool* pool() const { return rewardPool.get(); }

    // Spends a key and draws the chest's reward; null (nothing spent) when no key is left.
    std::shared_ptr<typeRewardInfo> OpenChest();
    // Grants a chest's reward. The first grant of the visit also spends the three
    // stored keys and marks the first visit done, in the same transaction.
    void Grant(const typeRewardInfo& reward);

    void OnAdRewarded(bool rewarded, AdType type) override;
    void onClickAd();
    // The close and the way-out buttons.
    void onClickClose();

    static void registerComponent();

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void RefreshKeys();
    void RefreshBars();
    engine::Task OfferWarmUp();

    KeyChestVisit visit_;
    std::unique_ptr<RewardPool> rewardPool;
    std::vector<engine::Ref<KeyRewardItem>> chests_;
    bool storedKeysSpent_ = false;
};

}  // namespace arcroll
