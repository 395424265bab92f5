#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/data/AccrualMilestones.h"

namespace arcroll {

class AccrualRewardsBase;

// One milestone tile of a reward row: its total, an unclaimed ("close") and a
// claimed ("open") look, found by name among its children, and the button on itself.
class AccrualRewardItem : public engine::Component {
public:
    engine::Ref<engine::ui::Text> txt_AccrualValue;
    engine::Ref<engine::GameObject> obj_open;
    engine::Ref<engine::GameObject> obj_close;
    engine::Ref<engine::ui::Button> btn_reward;

    // Shows milestone `data` of `parent`'s row at progress `curAccrual`.
    void Init(AccrualRewardsBase* parent, const AccrualRewardData& data, int curAccrual);
    // The total, the look and whether a tap claims, at progress `curAccrual`.
    void RefreshShow(int curAccrual);
    // A tap: claims a reached, unclaimed milestone through the reward popup.
    void OnClick();

    bool isCanClick() const { return _isCanClick; }
    const AccrualRewardData& data() const { return _accrualRewardData; }

    static void registerComponent();

protected:
    void awake() override;

private:
    void bind();

    engine::Ref<AccrualRewardsBase> _parent;
    AccrualRewardData _accrualRewardData;
    bool _isCanClick = false;
    bool bound_ = false;
};

}  // namespace arcroll
