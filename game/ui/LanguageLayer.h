#pragma once

#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

// One language of the language screen: its own name and a toggle in the
// screen's group, on for the language in use.
class UILanguageItem : public engine::Component {
public:
    UILanguageItem() = default;
    UILanguageItem(const UILanguageItem&) = default;

    engine::Ref<engine::ui::Text> mLanguageName;
    // The language id ("French").
    std::string data;
    engine::Ref<engine::ui::Toggle> mToggle;

    // `languageData` is the id and the display name joined by "_" ("French_Français").
    void Init(const std::string& languageData);

    static void registerComponent();

private:
    // Turned on: the language is stored and loaded, and the language screen closes.
    void onToggle(bool isOn);
};

// The language screen: one item per language of the Languages table; choosing
// one switches every text at once.
class LanguageLayer : public LayerBase {
public:
    LanguageLayer() = default;
    LanguageLayer(const LanguageLayer&) = default;

    // The screen while it is open; null otherwise.
    static LanguageLayer* instance();

    // Where the items go.
    engine::Ref<engine::Transform> root;
    // The item template (an inactive child of the screen).
    engine::Ref<UILanguageItem> languageItem;
    engine::Ref<engine::ui::Button> backbtn;

    static void registerComponent();

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;
};

}  // namespace arcroll
