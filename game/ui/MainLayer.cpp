/*
 * Runs the bottom tab bar and keeps one layer per tab, created at the first visit. A click reaches
 * onClickTab, which hides the live tab layers and lets showTab wake the chosen one or create it
 * under childRoot. awake wires the buttons and opens the songs tab through the same path. OnShow
 * decides from LayerManager's records whether the daily login popup follows.
 */
#include "game/ui/MainLayer.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiActions.h"
#include "game/ads/AdsManager.h"
#include "game/data/DailyLoginState.h"
#include "game/data/GameData.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/ui/DailyLoginLayer.h"
#include "game/ui/LayerManager.h"
#include "game/ui/SongLayer.h"
#include "game/ui/UiButtons.h"
#include "game/ui/UiSprites.h"

namespace arcroll {
namespace {
engine::Ref<MainLayer> s_instance;

// The tab buttons under the tab bar and the index each one opens.
constexpr std::array<std::pair<const char*, int>, 5> kTabButtons = {{
    {"btn_shop", MainLayer::Shop},
    {"btn_song", MainLayer::Songs},
    {"btn_activity", MainLayer::Activity},
    {"btn_set", MainLayer::Settings},
    {"btn_search", MainLayer::Search},
}};

engine::Color clamped(const engine::Color& c) {
    auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return {unit(c.r), unit(c.g), unit(c.b), unit(c.a)};
}

void tint(const engine::Ref<engine::ui::Image>& image, const engine::Color& color) {
    if (auto* img = image.get()) {
        img->color = clamped(color);
    }
}

// Fills a new song list with the songs, entered from the main screen.
void loadSongList(LayerBase& songs) {
    // The layer comes in as its base type, so the song list is looked up on its object; without
    // that component nothing is loaded.
    if (auto* list = songs.gameObject()->getComponent<SongLayer>()) {
        list->loadSongList("homepage");
    }
}

void playSwitchSound() {
    GameplayPorts::current().musicPlayer().playSound("switch_page");
}

}  // namespace

MainLayer* MainLayer::Instance() {
    return s_instance.get();
}

void MainLayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<MainLayer>("MainLayer")
        .inherits<LayerBase>()
        .field("childRoot", &MainLayer::childRoot)
        .field("bottomTrans", &MainLayer::bottomTrans)
        .field("img_song", &MainLayer::img_song)
        .field("img_set", &MainLayer::img_set)
        .field("top", &MainLayer::top);
    engine::ui::UiActions::add("MainLayer.onClickSet", &MainLayer::onClickSet);
}

void MainLayer::awake() {
    AdsManager::Instance()->HideBanner();
    // Set before onClickTab, so that code running while the song layer is created already finds
    // this screen through Instance().
    s_instance = this;
    // The engine reads only the primary pointer, so there is no multi-touch to turn off; the
    // desktop window never lets the screen sleep while the game runs.
    wireTabButtons();
    onClickTab(Songs);
    RefreshUI();
}

void MainLayer::onDestroy() {
    // Leaves the entry alone when another main screen has taken it over in the meantime.
    if (s_instance.get() == this || !s_instance) {
        s_instance = nullptr;
    }
}

void MainLayer::wireTabButtons() {
    engine::Transform* bar = bottomTrans.get();
    if (!bar) {
        return;
    }
    for (const auto& [path, index] : kTabButtons) {
        engine::GameObject* obj = bar->gameObject()->findChild(path);
        bindClick(obj ? obj->getComponent<engine::ui::Button>() : nullptr, this, &MainLayer::onClickTab,
                  index);
    }
}

// `path` is relative to the tab bar, as in "btn_song/Image". If the bar, the child or its image is
// absent, the call changes nothing.
void MainLayer::setIcon(const char* path, const char* sprite) {
    engine::Transform* bar = bottomTrans.get();
    engine::GameObject* obj = bar ? bar->gameObject()->findChild(path) : nullptr;
    if (auto* image = obj ? obj->getComponent<engine::ui::Image>() : nullptr) {
        showSprite(*image, kAtlas, sprite, engine::Color::white());
    }
}

// `slot` is one of the tab members, passed by reference so that a layer created here is kept and
// the next click on the tab finds it alive.
bool MainLayer::showTab(engine::Ref<LayerBase>& slot, Consts::Layer layer) {
    if (LayerBase* live = slot.get()) {
        live->gameObject()->setActive(true);  // runs its shown hook
        return true;
    }
    slot = LayerManager::ShowLayer(layer, childRoot.get());
    LayerBase* created = slot.get();
    engine::Transform* root = childRoot.get();
    // Moves the new layer only if it hangs under some other object than the content root. Its open
    // mode and LayerManager::childLayer are changed along with the parent, so that the records
    // match the place it now has.
    if (created && root && created->gameObject()->parent() != root->gameObject()) {
        // The settings screen is also a popup of its own; as a tab it lives in the content root like the
        // others.
        created->gameObject()->setParent(root->gameObject(), false);
        created->mOpenMode = eLayerOpen::Child;
        LayerManager::childLayer = layer;
    }
    return static_cast<bool>(slot);
}

void MainLayer::onClickTab(int index) {
    // Has to be worked out before showTab fills songLayer. It is true for the call from awake, so
    // the main screen opens without the switch sound.
    const bool silentFirstSongs = index == Songs && !songLayer;
    if (!silentFirstSongs) {
        playSwitchSound();
    }
    // This includes the layer about to be shown, so a click on the tab already open turns its
    // layer off and on again.
    for (auto* slot : {&shopLayer, &songLayer, &activityLayer, &setLayer, &searchLayer}) {
        if (LayerBase* layer = slot->get()) {
            layer->gameObject()->setActive(false);
        }
    }
    setIcon("btn_song/Image", "icon_songs");
    setIcon("btn_set/Image", "icon_set");
    tint(img_song, hideColor);
    tint(img_set, hideColor);
    switch (index) {
        case Shop:
            setIcon("btn_shop/Image", "sc_bn_shop_l");
            showTab(shopLayer, Consts::Layer::ShopLayer);
            break;
        case Songs:
            setIcon("btn_song/Image", "icon_songs_xz");
            tint(img_song, showColor);
            // `first` is taken before showTab runs, since showTab sets songLayer. The list is
            // therefore loaded once, when the layer is created, and a return to the tab keeps it
            // as it was.
            if (const bool first = !songLayer; showTab(songLayer, Consts::Layer::SongLayer) && first) {
                if (LayerBase* songs = songLayer.get()) {
                    loadSongList(*songs);
                }
            }
            break;
        case Activity:
            setIcon("btn_activity/Image", "sc_bn_ac_l");
            showTab(activityLayer, Consts::Layer::ActivityLayer);
            break;
        case Settings:
            setIcon("btn_set/Image", "icon_set_xz");
            tint(img_set, showColor);
            showTab(setLayer, Consts::Layer::SetLayer);
            break;
        case Search:
            setIcon("btn_search/Image", "sc_bn_sou_l");
            showTab(searchLayer, Consts::Layer::SearchLayer);
            break;
        default:
            break;
    }
}

bool MainLayer::OnBackKey() {
    const LayerBase* songs = songLayer.get();
    // A song layer that exists but is hidden does not count as open, so the key then leads back to
    // the songs tab and the result is true.
    if (songs && songs->isActiveAndEnabled()) {
        return false;
    }
    onClickTab(Songs);
    return true;
}

void MainLayer::onClickSet() {
    GameplayPorts::current().musicPlayer().playSound("tap_btn");
    // No parent is passed here, unlike in showTab, and setLayer stays untouched: this is a layer
    // of its own and not the settings tab.
    LayerManager::ShowLayer(Consts::Layer::SetLayer);
}

void MainLayer::RefreshUI() {
    if (auto* bar = top.get()) {
        bar->RefreshUI();
    }
}

void MainLayer::OnShow() {
    // Straight from the loading screen: the game was just launched.
    const bool launched = LayerManager::curShowLayer == Consts::Layer::LoadLayer;
    // Comes after `launched` has been read, so that test sees the current layer as it was before
    // the base hook ran.
    LayerBase::OnShow();
    AdsManager::Instance()->HideBanner();
    // Holds after ReturnFromResults, which closes the results before it shows this screen. The
    // popup also needs a due day and no daily login layer already present.
    const bool afterResults = LayerManager::curLastLayer == Consts::Layer::GameOverLayer;
    // The day is marked by the claim, not here: a popup that fails to open eats no reward.
    if ((launched || afterResults) && !DailyLoginLayer::Instance() && DailyLoginState::IsDue()) {
        LayerManager::ShowLayer(Consts::Layer::DailyLoginLayer);
    }
}

MainLayer* MainLayer::ReturnFromResults(LayerBase& results) {
    results.Close();
    LayerBase* base = LayerManager::ShowLayer(Consts::Layer::MainLayer);
    // Null when no layer could be shown or its object has no MainLayer, so callers have to check
    // the result.
    return base ? base->gameObject()->getComponent<MainLayer>() : nullptr;
}

}  // namespace arcroll
