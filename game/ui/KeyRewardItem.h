#pragma once

#include <memory>

#include "engine/scene/Ref.h"
#include "engine/scene/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/data/RewardInfo.h"
#include "game/ui/RewardLayer.h"

namespace arcroll {

class KeyCollectLayer;

// One chest of the key screen. Closed it wobbles ("normal") every two to four
// seconds; a tap with a key left opens it ("open"): the lid springs, the reward
// drawn for it is granted at once and shows in the chest a second later.
class KeyRewardItem : public engine::Component {
public:
    KeyRewardItem() = default;
    KeyRewardItem(const KeyRewardItem&) = default;

    engine::Ref<engine::Transform> ani;       // the chest that plays "normal" and "open"
    engine::Ref<engine::ui::Image> chestImg;  // closed, opening, open
    engine::Ref<RewardItem> item;             // the reward, hidden until opened
    engine::Ref<engine::GameObject> mask;     // the closed chest's lock
    engine::Ref<engine::ui::Button> rewardBtn;
    bool isCanShowNormal = true;
    bool isRewardClick = false;

    // Gives the chest its screen (which holds the pool and the keys); hides the reward.
    void Init(KeyCollectLayer* parent);
    // A tap: opens the chest when a key is left, else says three more keys are needed.
    void OnClick();

    // The reward drawn for this chest, once opened.
    const std::shared_ptr<typeRewardInfo>& reward() const { return reward_; }

    static void registerComponent();

protected:
    void awake() override;
    void update() override;

private:
    engine::Task Idle();
    engine::Task Opening();
    // The animator states.
    void PlayNormal();
    void PlayOpen();

    engine::Ref<KeyCollectLayer> _parent;
    engine::TaskHandle idleTask_{};
    std::shared_ptr<typeRewardInfo> reward_;
    bool bound_ = false;
};

}  // namespace arcroll
