#include "game/ui/GuideLayer.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiActions.h"
#include "game/ads/AdsManager.h"

namespace arcroll {
namespace {
engine::Ref<GuideLayer> s_instance;
}

GuideLayer* GuideLayer::Instance() {
    return s_instance.get();
}

void GuideLayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<GuideLayer>("GuideLayer")
        .inherits<LayerBase>()
        .field("img_tip", &GuideLayer::img_tip)
        .field("text_tip", &GuideLayer::text_tip)
        .field("btn_ok", &GuideLayer::btn_ok);
    engine::ui::UiActions::add("GuideLayer.onClickOK", &GuideLayer::onClickOK);
}

void GuideLayer::awake() {
    s_instance = this;
    if (auto* button = btn_ok.get()) {
        engine::Ref<GuideLayer> self(this);
        button->onClick.addListener([self] {
            if (auto* me = self.get()) {
                me->onClickOK();
            }
        });
    }
}

void GuideLayer::onClickOK() {
    AdsManager::Instance()->HideBanner();
    Close();
}

void GuideLayer::onDestroy() {
    if (s_instance.get() == this || !s_instance) {
        s_instance = nullptr;
    }
}

}  // namespace arcroll
