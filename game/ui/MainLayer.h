#pragma once

#include <string>

#include "engine/scene/Color.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "game/ui/LayerBase.h"
#include "game/ui/TopPanel.h"

namespace arcroll {

// The main screen: a bottom tab bar whose tabs open their layers into one
// content root (songs by default), a settings button and the top bar. Shown
// right after the results screen has closed, it offers a due daily reward.
class MainLayer : public LayerBase {
public:
    MainLayer() = default;
    MainLayer(const MainLayer&) = default;

    // Tab indices of onClickTab.
    enum Tab : int { Shop = 0, Songs = 1, Activity = 2, Settings = 3, Search = 4 };

    // The main screen while it exists; null otherwise.
    static MainLayer* Instance();

    // Opens tab `index`: the switch sound (not for the first, silent songs
    // tab), every tab layer hidden, the tab icons reset, then the chosen tab's
    // layer shown or created the first time. A tab without a template opens nothing.
    void onClickTab(int index);
    // The settings button: opens the settings screen as its own layer.
    void onClickSet();
    // Refreshes the top bar.
    void RefreshUI();

    // The way back from the results screen: closes `results` first, so the
    // main screen sees it as the last closed layer and can offer the daily reward.
    static MainLayer* ReturnFromResults(LayerBase& results);

    engine::Ref<engine::Transform> childRoot;
    engine::Ref<engine::Transform> bottomTrans;
    engine::Ref<engine::ui::Image> img_song;
    engine::Ref<engine::ui::Image> img_set;
    engine::Ref<TopPanel> top;
    engine::Ref<LayerBase> shopLayer;
    engine::Ref<LayerBase> songLayer;
    engine::Ref<LayerBase> activityLayer;
    engine::Ref<LayerBase> setLayer;
    engine::Ref<LayerBase> searchLayer;
    // Written on a 0..255 scale where colours are 0..1; shown clamped (transparent and opaque white).
    engine::Color hideColor{255.0f, 255.0f, 255.0f, 0.0f};
    engine::Color showColor{255.0f, 255.0f, 255.0f, 255.0f};

    // Sprite atlas of the tab icons.
    static constexpr const char* kAtlas = "main";

    void OnShow() override;
    // Back from another tab opens the song list; on the song list it does nothing.
    bool OnBackKey() override;
    static void registerComponent();

protected:
    void awake() override;
    void onDestroy() override;

private:
    void wireTabButtons();
    void setIcon(const char* path, const char* sprite);
    // Shows `slot`'s layer, creating `layer` into childRoot the first time; false when it has no template.
    bool showTab(engine::Ref<LayerBase>& slot, Consts::Layer layer);
};

}  // namespace arcroll
