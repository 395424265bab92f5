/*
 * Builds the language list and applies the player's choice. LanguageLayer::start() clones the item
 * template once per supported language and hands each clone its id and display name as one string,
 * which UILanguageItem::Init() splits again. Turning an item on stores the language, reloads the
 * texts and closes the screen through the shared instance pointer, which awake() sets and
 * onDestroy() clears.
 */
#include "game/ui/LanguageLayer.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/data/GameData.h"
#include "game/data/LanguagesManager.h"
#include "game/ui/UiButtons.h"

namespace arcroll {
namespace {
engine::Ref<LanguageLayer> s_instance;
// Canvas units between two items of the list.
constexpr float kItemSpacing = 6.0f;
}  // namespace

void UILanguageItem::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<UILanguageItem>("UILanguageItem")
        .field("mLanguageName", &UILanguageItem::mLanguageName)
        .field("mToggle", &UILanguageItem::mToggle);
}

void UILanguageItem::Init(const std::string& languageData) {
    // Only the first "_" splits, so a display name may hold more of them, but an id may not.
    // "French_Français" gives the id "French" and the label "Français"; without a "_" the whole
    // string serves as both.
    const auto cut = languageData.find('_');
    data = languageData.substr(0, cut);
    const std::string shown = cut == std::string::npos ? data : languageData.substr(cut + 1);
    // Names are kept in logical order; Arabic is joined and ordered when it is drawn.
    if (engine::ui::Text* label = mLanguageName.get()) {
        label->setText(shown);
    }
    engine::ui::Toggle* toggle = mToggle.get();
    if (!toggle) {
        return;
    }
    // Marking the current language must not count as a choice, or opening the screen would store
    // the language again and close it.
    toggle->setIsOnWithoutNotify(data == GameData::Language());
    engine::Ref<UILanguageItem> self(this);
    toggle->onValueChanged.addListener([self](bool isOn) {
        if (UILanguageItem* me = self.get()) {
            me->onToggle(isOn);
        }
    });
}

void UILanguageItem::onToggle(bool isOn) {
    // Turning an item off is no choice; only the item turned on acts.
    if (!isOn) {
        return;
    }
    // Stored first, because InitLanguage() is not told which language to load.
    GameData::SetLanguage(data);
    LanguagesManager::Instance()->InitLanguage();
    if (LanguageLayer* screen = LanguageLayer::instance()) {
        screen->Close();
    }
}

LanguageLayer* LanguageLayer::instance() {
    return s_instance.get();
}

void LanguageLayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<LanguageLayer>("LanguageLayer")
        .inherits<LayerBase>()
        .field("root", &LanguageLayer::root)
        .field("languageItem", &LanguageLayer::languageItem)
        .field("backbtn", &LanguageLayer::backbtn);
}

void LanguageLayer::awake() {
    s_instance = this;
    // The cast makes the object type match the class of &LayerBase::Close; the call stays virtual.
    bindClick(backbtn.get(), static_cast<LayerBase*>(this), &LayerBase::Close);
}

void LanguageLayer::start() {
    UILanguageItem* item = languageItem.get();
    engine::Transform* parent = root.get();
    if (!item || !parent) {
        return;
    }
    const LanguagesManager& languages = *LanguagesManager::Instance();
    if (auto* content = parent->gameObject()->getComponent<engine::ui::RectTransform>()) {
        const auto* itemRect = item->gameObject()->getComponent<engine::ui::RectTransform>();
        const float h = itemRect ? itemRect->sizeDelta.y + kItemSpacing : 0.0f;
        // Sizes the content to hold the whole list: with items 80 units high, 10 languages need
        // (80 + 6) * 10 = 860.
        content->sizeDelta.y = h * static_cast<float>(languages.supportedList.size());
    }
    for (std::size_t i = 0; i < languages.supportedList.size(); ++i) {
        const std::string shown =
            i < languages.supportedListShow.size() ? languages.supportedListShow[i] : "";
        engine::GameObject* obj = engine::instantiate(item->gameObject(), parent);
        if (!obj) {
            continue;
        }
        obj->setName(languages.supportedList[i]);
        // The template is inactive, so its clones have to be switched on.
        obj->setActive(true);
        // Items stack down from the top of the list.
        if (auto* rect = obj->getComponent<engine::ui::RectTransform>()) {
            // With items 80 units high, the first three sit at 0, -86 and -172.
            rect->anchoredPosition.y = -static_cast<float>(i) * (rect->sizeDelta.y + kItemSpacing);
        }
        if (auto* made = obj->getComponent<UILanguageItem>()) {
            // A language without a display name shows its id, as in "French_French".
            made->Init(languages.supportedList[i] + "_" +
                       (shown.empty() ? languages.supportedList[i] : shown));
        }
    }
}

void LanguageLayer::onDestroy() {
    // If a newer screen has already taken the pointer, destroying the old one must leave it alone.
    if (s_instance.get() == this) {
        s_instance = nullptr;
    }
}

}  // namespace arcroll
