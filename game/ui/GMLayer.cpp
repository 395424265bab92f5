/*
 * Runs a debug panel from a component that outlives scene changes, while the panel itself can go
 * away with its scene. Place creates the component and reads isDebug, and awake publishes it
 * through s_instance. Toggle and the swipe found in update both lead to Open, which builds the
 * panel when bg is empty, shows it and refreshes the labels. The buttons bound in build call the
 * onClick methods, which act directly on the game's data, the reported memory and the music.
 */
#include "game/ui/GMLayer.h"

#include <filesystem>
#include <system_error>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/platform/Config.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "engine/scene/Time.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/text/Numbers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Selectable.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RevenueHelper.h"
#include "game/audio/AudioScript.h"
#include "game/core/GameLog.h"
#include "game/data/GameData.h"
#include "game/data/LanguagesManager.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/ui/ToastScript.h"
#include "game/ui/UiButtons.h"

namespace arcroll {
namespace {
engine::Ref<GMLayer> s_instance;

// The total memory each tier reports, in bytes.
constexpr std::int64_t kLowRam = 2000000000LL;
constexpr std::int64_t kMidRam = 3500000000LL;
constexpr std::int64_t kHighRam = 5000000000LL;

// The pointer in UI units: the canvas's centre is (0, 0), y up.
glm::vec2 pointerToUi() {
    engine::GameObject* root = engine::GameObject::find("Canvas");
    auto* canvas = root ? root->getComponent<engine::ui::Canvas>() : nullptr;
    if (!canvas || canvas->scale().scale <= 0.0f) {
        // This fallback has y 0, below kSwipeMinY, so no swipe is recognised while there is no
        // usable canvas.
        return {0.0f, 0.0f};
    }
    const auto& scale = canvas->scale();
    // Taking off half the canvas size moves the origin to the centre. On a canvas 1280 units high
    // the top edge is then at y 640.
    return engine::ui::screenToCanvas(scale, engine::input::Input::pointerPosition()) -
           scale.canvasSize * 0.5f;
}

std::string text(std::string_view key) {
    return LanguagesManager::Instance()->Name(key);
}

engine::ui::Text* labelAt(engine::GameObject* root, const char* path) {
    // A missing root or child gives null, so the label's ref stays empty and the code that sets
    // its text skips it.
    engine::GameObject* obj = root ? root->findChild(path) : nullptr;
    return obj ? obj->getComponent<engine::ui::Text>() : nullptr;
}

engine::ui::Button* buttonAt(engine::GameObject* root, const char* path) {
    engine::GameObject* obj = root ? root->findChild(path) : nullptr;
    return obj ? obj->getComponent<engine::ui::Button>() : nullptr;
}

}  // namespace

void GMLayer::registerComponent() {
    engine::ComponentRegistry::instance().add<GMLayer>("GMLayer").field("isDebug", &GMLayer::isDebug);
}

GMLayer* GMLayer::Place() {
    // A live component is reused, so a later call adds no second one and does not read the setting
    // again.
    if (GMLayer* live = s_instance.get()) {
        return live;
    }
    engine::GameObject* obj = engine::GameObject::create("GMLayer");
    // Keeps isDebug, tier and fps_ across scene loads.
    engine::dontDestroyOnLoad(obj);
    auto* layer = obj->addComponent<GMLayer>();
    layer->isDebug = engine::Config::getBool("gmPanelEnabled", false);
    return layer;
}

GMLayer* GMLayer::Instance() {
    return s_instance.get();
}

void GMLayer::Toggle() {
    GMLayer* layer = Instance();
    // Open and the onClick methods do not test isDebug themselves; this check and the one in
    // update are the gates.
    if (!layer || !layer->isDebug) {
        return;
    }
    if (layer->IsOpen()) {
        layer->onClickClose();
    } else {
        layer->Open();
    }
}

void GMLayer::awake() {
    s_instance = this;
}

void GMLayer::onDestroy() {
    // Leaves the entry alone when another GMLayer has taken it over.
    if (s_instance.get() == this) {
        s_instance = nullptr;
    }
}

bool GMLayer::IsOpen() const {
    // An empty bg, as before the first build, counts as closed.
    const engine::GameObject* panel = bg.get();
    return panel && panel->activeSelf();
}

void GMLayer::build() {
    engine::GameObject* high = engine::GameObject::find("Canvas_High");
    auto tpl = engine::Resources::load<engine::Template>("Prefabs/Layers/GMLayer");
    // Returning here leaves bg empty, so the next Open tries to build again.
    if (!high || !tpl) {
        GameLog::Warn("GMLayer: the panel cannot be built (no Canvas_High or no template)");
        return;
    }
    engine::GameObject* panel = engine::instantiate(*tpl, high->transform());
    // bg and the labels are all replaced by a build, so none of them keeps pointing into an
    // earlier scene's panel.
    bg = panel;
    text_fps = labelAt(panel, "panel/text_fps");
    text_auto = labelAt(panel, "panel/text_auto");
    text_adPage = labelAt(panel, "panel/text_adPage");
    text_huazhi = labelAt(panel, "panel/btn_huazhi/label");
    bindClick(buttonAt(panel, "panel/btn_diamond"), this, &GMLayer::onClickAddDiamond);
    bindClick(buttonAt(panel, "panel/btn_gold"), this, &GMLayer::onClickAddGold);
    bindClick(buttonAt(panel, "panel/btn_tili"), this, &GMLayer::onClickAddTiLi);
    bindClick(buttonAt(panel, "panel/btn_clear"), this, &GMLayer::onClickClearData);
    bindClick(buttonAt(panel, "panel/btn_huazhi"), this, &GMLayer::onClickHuaZhi);
    bindClick(buttonAt(panel, "panel/speed_050"), this, &GMLayer::onClickMusicSpeed, 0.5f);
    bindClick(buttonAt(panel, "panel/speed_100"), this, &GMLayer::onClickMusicSpeed, 1.0f);
    bindClick(buttonAt(panel, "panel/speed_150"), this, &GMLayer::onClickMusicSpeed, 1.5f);
    bindClick(buttonAt(panel, "panel/speed_200"), this, &GMLayer::onClickMusicSpeed, 2.0f);
    bindClick(buttonAt(panel, "panel/btn_close"), this, &GMLayer::onClickClose);
    if (auto* fps = text_fps.get()) {
        fps->gameObject()->setActive(isDebug);
    }
}

void GMLayer::Open() {
    if (!bg) {
        build();
    }
    if (engine::GameObject* panel = bg.get()) {
        // bg is tested again above because build can return without a panel.
        panel->setActive(true);
        refreshLabels();
    }
}

// Runs on opening and after a tier change only, so the revenue and the ad states are those of that
// moment and do not follow later changes.
void GMLayer::refreshLabels() {
    if (auto* label = text_huazhi.get()) {
        label->setText(text(tier == Tier::High  ? "GM_Quality_High"
                            : tier == Tier::Low ? "GM_Quality_Low"
                                                : "GM_Quality_Mid"));
    }
    if (auto* label = text_auto.get()) {
        label->setText(LanguagesManager::Instance()->Name(
            "GM_Ad_Revenue",
            engine::text::formatFixed(RevenueHelper::StoredTotal("Total_All_Ads_Revenue"), 4)));
    }
    if (auto* label = text_adPage.get()) {
        AdsManager* ads = AdsManager::Instance();
        AdnManager* bridge = AdsManager::adMgr.get();
        label->setText(
            LanguagesManager::Instance()->Name("GM_Ad_State", text(ads->IsBannerShow ? "GM_On" : "GM_Off"),
                                               text(bridge && bridge->IsNativeReady() ? "GM_On" : "GM_Off")));
    }
}

void GMLayer::update() {
    if (!isDebug) {
        return;
    }
    // Unscaled time keeps the frame rate true when game time is slowed or stopped.
    const float dt = static_cast<float>(engine::Time::unscaledDeltaTime());
    if (dt > 0.0f) {
        // A moving average: the first frame seeds it and each later one counts for a tenth. At 60,
        // one frame of 0.05 s (20 fps) gives 54 + 2 = 56. It also runs while the panel is closed,
        // so opening does not start from nothing.
        fps_ = fps_ <= 0.0f ? 1.0f / dt : fps_ * 0.9f + (1.0f / dt) * 0.1f;
    }
    if (IsOpen()) {
        if (auto* label = text_fps.get()) {
            label->setText(LanguagesManager::Instance()->Name("GM_Fps", engine::text::formatFixed(fps_, 0)));
        }
    }
    if (engine::input::Input::getPointerDown()) {
        touchBegin = pointerToUi();
    }
    if (engine::input::Input::getPointerUp()) {
        const glm::vec2 end = pointerToUi();
        // A press at (-100, 600) released at (50, 610) travels 150 and opens the panel; a swipe to
        // the left gives a negative difference and does not. A release with no press before it
        // fails too, as touchBegin starts at y 0.
        if (touchBegin.y >= kSwipeMinY && end.y >= kSwipeMinY && end.x - touchBegin.x > kSwipeMinTravel) {
            Open();
        }
    }
}

void GMLayer::onClickAddDiamond() {
    GameData::changeMyDiamond(1000, "GM");
    ToastScript::show("GM_Diamond_Added");
}

void GMLayer::onClickAddGold() {
    GameData::changeMyGold(1000);
    ToastScript::show("GM_Gold_Added");
}

void GMLayer::onClickAddTiLi() {
    GameData::changeMyTiLi(100);
    ToastScript::show("GM_Stamina_Added");
}

void GMLayer::onClickClearData() {
    engine::Preferences::deleteAll();
    // Only the files directly in the download folder: the folder itself stays for the next download.
    std::error_code ec;
    const auto folder = engine::Paths::persistentDataPath() / "download";
    // Passing ec makes a missing folder an empty range instead of an exception, so the loop is
    // simply skipped.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec)) {
            // A file that cannot be removed is passed over, and the toast below appears either
            // way.
            std::filesystem::remove(entry.path(), ec);
        }
    }
    ToastScript::show("GM_Data_Cleared");
}

void GMLayer::onClickHuaZhi() {
    IDeviceFacts& device = GameplayPorts::current().deviceFacts();
    // Cycles High, Low, Mid and back to High. tier starts at High without a setTotalRam call, so
    // the first press goes to Low and is the first to change the reported memory from here.
    switch (tier) {
        case Tier::High:
            tier = Tier::Low;
            device.setTotalRam(kLowRam);
            break;
        case Tier::Low:
            tier = Tier::Mid;
            device.setTotalRam(kMidRam);
            break;
        case Tier::Mid:
            tier = Tier::High;
            device.setTotalRam(kHighRam);
            break;
    }
    refreshLabels();
}

void GMLayer::onClickMusicSpeed(float value) {
    AudioScript* audio = AudioScript::getAudioScript();
    // The speed is applied as the player's pitch, with 1.0 as the normal value. Without an audio
    // script or a player the button does nothing.
    if (engine::AudioSource* music = audio ? audio->m_musicPlayer.get() : nullptr) {
        music->setPitch(value);
    }
}

void GMLayer::onClickClose() {
    if (engine::GameObject* panel = bg.get()) {
        // The panel is hidden, not destroyed, so the next Open can show it without building it
        // again.
        panel->setActive(false);
    }
}

}  // namespace arcroll
