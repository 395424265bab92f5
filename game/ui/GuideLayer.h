#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

// The tutorial tip at the start of the guide song; it covers the screen, so
// the run cannot be started until the player has read it and pressed OK.
class GuideLayer : public LayerBase {
public:
    GuideLayer() = default;
    GuideLayer(const GuideLayer&) = default;

    // The tip while it is open; null otherwise.
    static GuideLayer* Instance();

    // Takes the banner down and closes the tip.
    void onClickOK();

    engine::Ref<engine::ui::Image> img_tip;
    engine::Ref<engine::ui::Text> text_tip;
    engine::Ref<engine::ui::Button> btn_ok;

    static void registerComponent();

protected:
    void awake() override;
    void onDestroy() override;
};

}  // namespace arcroll
