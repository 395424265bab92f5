/*
 * Grows and shrinks a skin cell's background and keeps its icon and equipped badge in line with
 * the skin it holds. InitData stores the skin and the tap callback, then refreshes the view.
 * ChoiceItem and NoChoiceItem only set a direction and a speed, which update turns into size
 * changes frame by frame.
 */
#include "game/ui/GameUISkinItem.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/data/GameData.h"
#include "game/ui/UiSprites.h"

namespace arcroll {

void GameUISkinItem::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<GameUISkinItem>("GameUISkinItem")
        .field("img_bg", &GameUISkinItem::img_bg)
        .field("img_icon", &GameUISkinItem::img_icon)
        .field("obj_equipped", &GameUISkinItem::obj_equipped)
        .field("btn", &GameUISkinItem::btn);
}

void GameUISkinItem::awake() {
    if (auto* button = btn.get()) {
        // The listener is added once, yet it reads _callBack at tap time, so a reused cell calls
        // whatever its latest InitData stored.
        engine::Ref<GameUISkinItem> self(this);
        button->onClick.addListener([self] {
            GameUISkinItem* cell = self.get();
            if (cell && cell->_callBack) {
                cell->_callBack(cell);
            }
        });
    }
}

void GameUISkinItem::InitData(const SkinData& data, std::function<void(GameUISkinItem*)> callBack) {
    skinData = data;
    _callBack = std::move(callBack);
    refreshCellView();
}

void GameUISkinItem::refreshCellView() {
    if (auto* icon = img_icon.get()) {
        showSprite(*icon, kAtlas, std::to_string(skinData.ID), engine::Color::white());
    }
    if (auto* badge = obj_equipped.get()) {
        badge->setActive(skinData.ID == GameData::SkinId());
    }
}

void GameUISkinItem::ChoiceItem() {
    _isChoice = true;
    // The speed covers the full range in the set time: (178 - 143) / 0.2 = 175 units per second,
    // so a half-grown cell needs half of it.
    _sizeUpdate = (_sizeInfos[1] - _sizeInfos[0]) / _sizeChangeBigTime;
}

void GameUISkinItem::NoChoiceItem() {
    _isChoice = false;
    _sizeUpdate = (_sizeInfos[1] - _sizeInfos[0]) / _sizeChangeSmallTime;
}

float GameUISkinItem::backgroundSize() const {
    const auto* bg = img_bg.get();
    const auto* rt = bg ? bg->getComponent<engine::ui::RectTransform>() : nullptr;
    return rt ? rt->sizeDelta.x : 0.0f;
}

void GameUISkinItem::update() {
    auto* bg = img_bg.get();
    auto* rt = bg ? bg->getComponent<engine::ui::RectTransform>() : nullptr;
    if (!rt) {
        return;
    }
    const float step = _sizeUpdate * engine::Time::deltaTime();
    const float width = rt->sizeDelta.x;
    if (_isChoice) {
        // The width decides for both axes. A step may overshoot, and the next frame then sets both
        // sides to the limit: 177 plus a step of 3 gives 180, then 178.
        const float side = width < _sizeInfos[1] ? width + step : _sizeInfos[1];
        rt->sizeDelta = {side, width < _sizeInfos[1] ? rt->sizeDelta.y + step : side};
    } else {
        const float side = width > _sizeInfos[0] ? width - step : _sizeInfos[0];
        rt->sizeDelta = {side, width > _sizeInfos[0] ? rt->sizeDelta.y - step : side};
    }
}

}  // namespace arcroll
