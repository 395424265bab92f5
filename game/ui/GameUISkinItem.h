#pragma once

#include <array>
#include <functional>

#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Selectable.h"
#include "game/data/TableRows.h"

namespace arcroll {

// One ball skin of the ready screen's carousel: its icon on a background that
// grows while the skin is centred, and a badge on the equipped one. Cells are
// reused for other skins as the strip scrolls, so a fill sets everything.
class GameUISkinItem : public engine::ui::ListCell {
public:
    engine::Ref<engine::ui::Image> img_bg;
    engine::Ref<engine::ui::Image> img_icon;
    engine::Ref<engine::GameObject> obj_equipped;
    engine::Ref<engine::ui::Button> btn;

    SkinData skinData;
    std::function<void(GameUISkinItem*)> _callBack;
    bool _isChoice = false;
    // The background's side when idle and when chosen (UI units).
    std::array<float, 2> _sizeInfos{143.0f, 178.0f};
    float _sizeChangeBigTime = 0.2f;
    float _sizeChangeSmallTime = 0.1f;
    float _sizeUpdate = 0.0f;  // units per second of the running size change

    // Shows skin `data`; a tap calls `callBack` with this cell.
    void InitData(const SkinData& data, std::function<void(GameUISkinItem*)> callBack);
    // The icon and the equipped badge again.
    void refreshCellView() override;
    // Grows to the chosen size over _sizeChangeBigTime.
    void ChoiceItem();
    // Shrinks to the idle size over _sizeChangeSmallTime.
    void NoChoiceItem();
    // The background's side now.
    float backgroundSize() const;

    // Sprite atlas of the skin icons, one sprite per skin id.
    static constexpr const char* kAtlas = "character";

    static void registerComponent();

protected:
    void awake() override;
    void update() override;
};

}  // namespace arcroll
