#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace arcroll {

// The desktop's banner and native ads: house ads drawn inside the placement's
// rectangle, each promoting one of the game's own songs; a tap on one enters
// that song. They follow what the mediation side reports (a paid banner
// impression, a native ad shown, a native ad closed), so a placement the
// mediation service did not fill stays empty.
class HouseAds {
public:
    // Starts following the ad side's bus messages (once per process).
    static void Listen();
    // The song the next house ad promotes: the catalogue's songs in turn, the built-in guide song left out; 0
    // when none.
    static int NextSongId();
    // The banner and the native ad on screen, or null.
    static engine::GameObject* Banner();
    static engine::GameObject* Native();
};

// One house ad on screen (the root of "Prefabs/Ads/HouseBanner" or "Prefabs/Ads/HouseNative").
class HouseAdView : public engine::Component {
public:
    HouseAdView() = default;
    HouseAdView(const HouseAdView&) = default;

    static void registerComponent();

    // Shows the song `songId` in the ad.
    void Fill(int songId);
    // The ad body was tapped.
    void OnClickAd();
    // The native ad's close button.
    void OnClickClose();

    std::string kind;  // the ad kind the mediation side knows it by
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> singer;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Button> body;
    engine::Ref<engine::ui::Button> closeBtn;
    int songId = 0;

protected:
    void awake() override;
};

}  // namespace arcroll
