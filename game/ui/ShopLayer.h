#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "game/data/ShopType.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

// The main screen's shop tab: balls and scenes bought with diamonds and
// equipped, one tab per kind of goods. Unlocked goods come first, then the
// locked ones, each in the shop list's order.
class ShopLayer : public LayerBase {
public:
    engine::Ref<engine::GameObject> demo_item;
    engine::Ref<engine::ui::Button> btn_ball;
    engine::Ref<engine::ui::Button> btn_scene;
    engine::Ref<engine::ui::Button> btn_equip;
    engine::Ref<engine::ui::Button> btn_equipped;
    engine::Ref<engine::ui::Button> btn_diamond;
    engine::Ref<engine::ui::Button> btn_ad;
    engine::Ref<engine::Transform> list_content;
    // The goods grid: columns and the distance between item centres (UI units).
    int columns = 3;
    glm::vec2 itemPitch{210.0f, 230.0f};

    ShopType curShowShopType = ShopType::Ball;
    int curShowItemId = 1;

    static ShopLayer* s_instance;

    // Lists the goods of `type` and selects its equipped item.
    void showList(ShopType type);
    void onClickTabBall();
    void onClickTabScene();
    // Selects an item: its price or its equip state in the buttons.
    void onClickItem(ShopType type, int id);
    // Marks the equipped item of `type` on every item.
    void setEquipState(ShopType type);
    void onClickEquip();
    void onClickDiamond();
    // Ads unlock nothing in the shop yet.
    void onClickAD();
    void onClickClose();

    // The listed items, in the order shown.
    const std::vector<engine::Ref<engine::GameObject>>& items() const { return items_; }

    // Sprite atlas of the goods and tab icons.
    static constexpr const char* kAtlas = "shop";

    static void registerComponent();

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void addItem(ShopType type, int id, bool unlocked);
    void setMainScreenListsShown(bool shown);
    void setTab(engine::ui::Button* tab, const char* sprite, bool chosen);
    std::vector<engine::Ref<engine::GameObject>> items_;
};

}  // namespace arcroll
