#pragma once

#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

// One reward shown in the reward popup: an icon and a label.
class RewardItem : public engine::Component {
public:
    engine::Ref<engine::ui::Text> text_desc;
    engine::Ref<engine::ui::Image> icon;

    // Shows reward (type, value); unless `isOnlyShow` the item also grants it.
    void Init(int type, int value, bool isOnlyShow);

    static void registerComponent();

private:
    void showDiamonds(int count, bool isOnlyShow);
};

// The popup that shows, and optionally grants, one or more rewards. Closing it
// tells every listener through "RewardLayerClose".
class RewardLayer : public LayerBase {
public:
    engine::Ref<RewardItem> rewardItem;  // the item template
    engine::Ref<engine::Transform> rewardRoot;
    engine::Ref<engine::GameObject> btn_close;

    // The popup while it is open; null otherwise.
    static RewardLayer* Instance();

    // Fills the popup from "_"-joined lists of types and values, read pairwise.
    void Init(const std::string& types, const std::string& values, bool isOnlyShow);
    // The close button: "RewardLayerClose", then the popup closes.
    void onClickClose();

    static void registerComponent();

protected:
    void awake() override;
    void onDestroy() override;
};

}  // namespace arcroll
