/*
 * Lets the tip's OK button, bound in awake and also registered as a named action, hide the ad
 * banner and close the layer, while a shared reference gives other code access to the open tip.
 */
#include "game/ui/GuideLayer.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiActions.h"
#include "game/ads/AdsManager.h"
#include "game/ui/UiButtons.h"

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
    bindClick(btn_ok.get(), this, &GuideLayer::onClickOK);
}

void GuideLayer::onClickOK() {
    AdsManager::Instance()->HideBanner();
    Close();
}

void GuideLayer::onDestroy() {
    // A tip destroyed after a newer one has awoken must leave the reference alone, as it already
    // points to the newer.
    if (s_instance.get() == this || !s_instance) {
        s_instance = nullptr;
    }
}

}  // namespace arcroll
