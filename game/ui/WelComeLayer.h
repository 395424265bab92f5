#pragma once

#include "engine/scene/MessageBus.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Selectable.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

// The welcome-back popup the idle watcher opens after 30 s without a touch.
// Closing it puts the music volume back to what it was when it opened.
class WelComeLayer : public LayerBase {
public:
    WelComeLayer() = default;
    WelComeLayer(const WelComeLayer&) = default;

    // The popup while it is open; null otherwise.
    static WelComeLayer* Instance();

    // Closes the popup, restores the music volume, then shows a native ad when one is ready.
    void OnClickClose();

    engine::Ref<engine::ui::Button> closeBtn;
    float _volume = 1.0f;

    static void registerComponent();

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::ListenerToken closeListener_ = 0;
};

}  // namespace arcroll
