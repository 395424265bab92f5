#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "game/core/Consts.h"

namespace arcroll {

// How a layer is placed when opened.
enum class eLayerOpen : std::int32_t { Normal = 0, Second = 1, PopUp = 2, Child = 3 };

// What closing a layer does.
enum class eLayerClose : std::int32_t { Normal = 0, Hide = 1 };

// The behaviour on the root of every screen and popup. Its three fields come
// from the layer's template; the layer manager stamps mLayer before each
// instance is made.
class LayerBase : public engine::Component {
public:
    Consts::Layer mLayer = Consts::Layer::MainLayer;
    eLayerOpen mOpenMode = eLayerOpen::Normal;
    eLayerClose mCloseMode = eLayerClose::Normal;

    // Runs every time the layer becomes visible: records it as the shown normal or child layer.
    virtual void OnShow();
    // Kept for layers that want a hook of their own; nothing calls it.
    virtual void Active() {}
    // Closes the layer by its close mode (destroy, or deactivate and keep).
    virtual void Close();

protected:
    // Derived layers that override onEnable must call this one: it runs the shown hook.
    void onEnable() override;
};

}  // namespace arcroll
