#pragma once

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"

namespace arcroll {

// The developer panel. It does nothing unless `isDebug` is set (the setting
// "gmPanelEnabled" on the desktop). Then a swipe to the right along the top of
// the screen, or F12 on the desktop, opens the panel: currency cheats, a data
// wipe, the graphics tier and the music speed. It lives on the kept object
// "GMLayer"; the panel is built from "Prefabs/Layers/GMLayer" into Canvas_High
// when it first opens in a scene.
class GMLayer : public engine::Component {
public:
    // Swipes count only when both ends are this high on the canvas (its centre is 0).
    static constexpr float kSwipeMinY = 580.0f;
    // And when the release is this far right of the press.
    static constexpr float kSwipeMinTravel = 100.0f;

    static void registerComponent();
    // Places the panel's object in the scene (once), with isDebug from the settings.
    static GMLayer* Place();
    // The panel's object, or null.
    static GMLayer* Instance();
    // F12 on the desktop: opens the panel, or closes it when it is open (only with isDebug).
    static void Toggle();

    // Shows the panel (building it first when this scene has none).
    void Open();
    bool IsOpen() const;

    void onClickAddDiamond();
    void onClickAddGold();
    void onClickAddTiLi();
    void onClickClearData();
    void onClickHuaZhi();
    void onClickMusicSpeed(float value);
    void onClickClose();

    engine::Ref<engine::GameObject> bg;
    engine::Ref<engine::ui::Text> text_auto;
    engine::Ref<engine::ui::Text> text_adPage;
    engine::Ref<engine::ui::Text> text_fps;
    engine::Ref<engine::ui::Text> text_huazhi;
    bool isDebug = false;
    glm::vec2 touchBegin{0.0f};

    // The graphics tier the label shows.
    enum class Tier { High, Low, Mid };
    Tier tier = Tier::High;

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void build();
    void refreshLabels();
    float fps_ = 0.0f;
};

}  // namespace arcroll
