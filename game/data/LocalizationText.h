#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/data/LanguagesManager.h"

namespace arcroll {

// Sits on a text widget that shows a fixed text: the widget shows the
// translation of `key` and follows every language change at once. A template
// that leaves `key` empty uses the widget's own text as the key.
class LocalizationText : public engine::Component {
public:
    // Registers the component with the template registry (once).
    static void registerComponent();

    // Re-reads the key in the current language (and puts the widget's font back, except in Thai).
    void OnHasChanged();
    // Shows another key.
    void ChangeKey(std::string newKey);

    std::string key;
    engine::Ref<engine::ui::Text> text;
    // The widget's font family as first seen.
    std::string MyFont;
    LanguageHandlerId handler = 0;

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;
};

}  // namespace arcroll
