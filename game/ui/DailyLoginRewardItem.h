#pragma once

#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/data/TableRows.h"

namespace arcroll {

// One day of the seven-day login reward: its title, icon and count, a mark once
// claimed in this cycle and a highlight on today's tile, which alone takes a tap.
class DailyLoginRewardItem : public engine::Component {
public:
    DailyLoginRewardItem() = default;
    DailyLoginRewardItem(const DailyLoginRewardItem&) = default;

    engine::Ref<engine::ui::Text> descTxt;
    engine::Ref<engine::ui::Text> titleTxt;
    engine::Ref<engine::ui::Image> iconImg;
    engine::Ref<engine::ui::Button> rewardBtn;
    engine::Ref<engine::GameObject> stateRoot;   // the claimed mark
    engine::Ref<engine::GameObject> effectRoot;  // today's highlight

    // Shows day `data` of the cycle and its state.
    void Init(const DailyLoginRewardData& data);
    // The claimed mark and today's highlight from the stored count.
    void RefreshState();
    // A tap: today's tile claims its reward through the reward popup.
    void OnClick();

    int id() const { return _id; }
    int count() const { return _cnt; }

    static void registerComponent();

protected:
    void awake() override;

private:
    int _id = 0;
    std::string _type;
    std::string _value;
    int _cnt = 0;
    bool bound_ = false;
};

}  // namespace arcroll
