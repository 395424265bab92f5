/*
 * Copies the player's stored figures into the bar's labels. Nothing here watches those figures:
 * RefreshUI has to be called after they change, and awake only subscribes to language changes
 * without filling the labels itself. The listener lives from awake to onDestroy.
 */
#include "game/ui/TopPanel.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Format.h"
#include "game/data/EMessageType.h"
#include "game/data/GameData.h"
#include "game/data/LanguagesManager.h"

namespace arcroll {
namespace {

// An unbound label is skipped, so the other figures still refresh.
void show(const engine::Ref<engine::ui::Text>& label, std::string value) {
    if (auto* text = label.get()) {
        text->setText(std::move(value));
    }
}

// Puts the counter group that holds `label` at `position`.
void placeGroup(const engine::Ref<engine::ui::Text>& label, const glm::vec3& position) {
    // The label's parent is what moves; without a label or a parent nothing happens.
    auto* text = label.get();
    engine::GameObject* group = text ? text->gameObject()->parent() : nullptr;
    if (group) {
        group->transform()->setLocalPosition(position);
    }
}

}  // namespace

void TopPanel::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<TopPanel>("TopPanel")
        .field("text_tili", &TopPanel::text_tili)
        .field("text_gold", &TopPanel::text_gold)
        .field("text_diamond", &TopPanel::text_diamond)
        .field("text_star", &TopPanel::text_star)
        .field("text_myName", &TopPanel::text_myName)
        .field("text_level", &TopPanel::text_level)
        .field("btn_diamond", &TopPanel::btn_diamond)
        .field("btn_star", &TopPanel::btn_star);
}

void TopPanel::awake() {
    // The callback holds a reference instead of `this`, so a message that finds the panel gone
    // does nothing.
    engine::Ref<TopPanel> self(this);
    // Set here, not copied: a clone listens for itself.
    languageListener_ =
        engine::MessageBus::shared().addListener(EMessageType::LanguagleChangeUI, [self](const std::any&) {
            if (TopPanel* panel = self.get()) {
                panel->RefreshUI();
            }
        });
}

void TopPanel::onDestroy() {
    engine::MessageBus::shared().removeListener(languageListener_);
    languageListener_ = 0;
}

void TopPanel::RefreshUI() {
    show(text_tili, std::to_string(GameData::getMyTiLi()));
    show(text_gold, std::to_string(GameData::getMyGold()));
    show(text_diamond, std::to_string(GameData::getMyDiamond()));
    show(text_star, std::to_string(GameData::getStar()));
    show(text_myName, GameData::getMyName());
    // The level is put into a localised pattern, which is why a language change needs a refresh.
    show(text_level, LanguagesManager::Instance()->Name("Lv{0}", GameData::getMyLevel()));
    // Set on each refresh, overriding whatever position the layout gave these groups.
    placeGroup(text_diamond, kDiamondGroupPosition);
    placeGroup(text_star, kStarGroupPosition);
}

}  // namespace arcroll
