#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "game/core/Consts.h"

namespace arcroll {

// How a layer is placed when opened.
enum class eLayerOpen : std::int32_t { Normal = 0, Second = 1, PopUp = 2, Child = 3 };

// What closing a layer does.
enum class eLayerClose : std::int32_t { Normal = 0, Hide = 1 };

// The behaviour on the root of every screen and popup. Its fields come from the
// layer's template; the layer manager stamps mLayer before each instance is made.
class LayerBase : public engine::Component {
public:
    Consts::Layer mLayer = Consts::Layer::MainLayer;
    eLayerOpen mOpenMode = eLayerOpen::Normal;
    eLayerClose mCloseMode = eLayerClose::Normal;
    // The button the confirm key (Enter, Space) presses, and the one the back key
    // (Escape, a phone's back button) presses: the layer's main action and its
    // close or cancel button. Either may be unset.
    engine::Ref<engine::ui::Button> mainButton;
    engine::Ref<engine::ui::Button> backButton;

    // Runs every time the layer becomes visible: records it as the shown normal or child layer.
    virtual void OnShow();
    // Kept for layers that want a hook of their own; nothing calls it.
    virtual void Active() {}
    // Closes the layer by its close mode (destroy, or deactivate and keep).
    virtual void Close();

    // The confirm key, while this layer has the focus: presses the main button when it
    // can be used. False when the key did nothing here.
    virtual bool OnConfirmKey();
    // The back key, while this layer has the focus: presses the back button when it can
    // be used. False when the key did nothing here.
    virtual bool OnBackKey();

protected:
    // Presses `button` as a click would, when it is shown and can be used.
    static bool pressIfUsable(engine::ui::Button* button);

    // Derived layers that override onEnable or onDisable must call these: they run the
    // shown hook and keep the layer manager's list of open layers.
    void onEnable() override;
    void onDisable() override;
};

}  // namespace arcroll
