#pragma once

#include "engine/scene/MessageBus.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

// The ring the player sees while the game waits for a rewarded ad: it empties
// over `totalTime` seconds of real time and then the layer closes itself (the
// ad side hears "AdiWaitingClosed"). The ad side may close it early with the
// bus message "AdiWaitingClose".
class AdiWaitingLayer : public LayerBase {
public:
    AdiWaitingLayer() = default;
    AdiWaitingLayer(const AdiWaitingLayer&) = default;

    static void registerComponent();
    // The layer while it is open; null otherwise.
    static AdiWaitingLayer* Instance();

    engine::Ref<engine::ui::Image> aniImage;
    engine::Ref<engine::Transform> ani;
    float totalTime = 1.0f;
    float timeTimer = 0.0f;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    bool closed_ = false;
    engine::ListenerToken closeListener_ = 0;
};

}  // namespace arcroll
