#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace arcroll {

// The first scene's keeper of the UI canvases and the one place where an ad's
// close callback is run on the main thread. Starting it makes "en-US" number
// and date formatting the process default.
class GlobalComponent : public engine::Component {
public:
    GlobalComponent() = default;
    GlobalComponent(const GlobalComponent&) = default;

    // The live component, or null.
    static GlobalComponent* Instance();

    // Makes the classic ("en-US") formatting the default of every thread.
    static void UseInvariantCulture();

    // The UI canvases, lowest to topmost, and their cameras (the scene fills them in).
    engine::Ref<engine::GameObject> Canvas;
    engine::Ref<engine::GameObject> Canvas_High;
    engine::Ref<engine::GameObject> Canvas_Top;
    engine::Ref<engine::GameObject> UICamera;
    engine::Ref<engine::GameObject> UICamera_High;
    engine::Ref<engine::GameObject> UICamera_Top;

    // Runs once, in the next frame, with isWatchAdEnd; set by the ad facade when an ad closes.
    std::function<void(bool)> action_ad_callback;
    bool isWatchAdEnd = false;
    std::string reqFrom;
    std::string reqScene;
    std::function<void(bool)> action_adPage_callback;
    std::string reqAdPageFrom;
    std::string reqAdPageScene;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
};

}  // namespace arcroll
