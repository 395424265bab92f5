#include "game/data/LocalizationText.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

namespace arcroll {

void LocalizationText::registerComponent() {
    static const bool done = [] {
        engine::ComponentRegistry::instance()
            .add<LocalizationText>("LocalizationText")
            .field("key", &LocalizationText::key);
        return true;
    }();
    (void)done;
}

void LocalizationText::awake() {
    // A clone starts unregistered: the handler of the original is not its own.
    handler = 0;
    text = getComponent<engine::ui::Text>();
    auto* widget = text.get();
    if (widget && key.empty()) {
        key = widget->text;
    }
    // Shown translated from the first frame it is drawn, not only after start().
    if (widget && !key.empty()) {
        widget->setText(LanguagesManager::Instance()->Name(key));
    }
}

void LocalizationText::start() {
    engine::Ref<LocalizationText> self(this);
    handler = LanguagesManager::Instance()->AddLanguageChangeHandler([self] {
        if (auto* live = self.get()) {
            live->OnHasChanged();
        }
    });
    OnHasChanged();
    if (auto* widget = text.get(); widget && MyFont.empty()) {
        MyFont = widget->font;
    }
}

void LocalizationText::OnHasChanged() {
    auto* widget = text.get();
    if (!widget) {
        return;
    }
    LanguagesManager* manager = LanguagesManager::Instance();
    // Thai texts keep whatever font was put on the widget for them.
    if (manager->currentLanguage != "Thai") {
        if (MyFont.empty()) {
            MyFont = widget->font;
        }
        widget->font = MyFont;
    }
    if (!key.empty()) {
        widget->setText(manager->Name(key));
    }
}

void LocalizationText::ChangeKey(std::string newKey) {
    key = std::move(newKey);
    OnHasChanged();
}

void LocalizationText::onDestroy() {
    if (handler != 0) {
        if (auto* manager = LanguagesManager::Existing()) {
            manager->RemoveLanguageChangeHandler(handler);
        }
        handler = 0;
    }
}

}  // namespace arcroll
