#pragma once

#include <vector>

#include "engine/scene/MessageBus.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Task.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

// The loading screen of a later launch. Its bar fills in 12 s of frame time,
// or at once when an ad reports it has loaded, and then the main screen opens.
class LoadLayer : public LayerBase {
public:
    LoadLayer() = default;
    LoadLayer(const LoadLayer&) = default;

    // The full width of the bar's fill, in canvas units, and its height.
    static constexpr float kBarWidth = 572.0f;
    static constexpr float kBarHeight = 21.0f;

    // The loading screen while it exists; null otherwise.
    static LoadLayer* Instance();

    // An ad of any kind has loaded: the bar completes in the next frame.
    void OnOpenLoadSucceed();

    std::vector<engine::Ref<engine::GameObject>> rootLst;
    engine::Ref<engine::ui::RectTransform> progress_front;
    engine::Ref<engine::ui::Text> text_progress;
    float curProgress = 0.0f;
    bool isUpdate = true;
    float _totalTime = 12.0f;
    // The variant of rootLst on show.
    int shownRoot = -1;

    static void registerComponent();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Task switchToMain();
    bool switching_ = false;
    engine::ListenerToken adLoadListener_ = 0;
};

}  // namespace arcroll
