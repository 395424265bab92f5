/*
 * Turns the ad side's bus messages into house ads built from templates under Canvas_High. Listen
 * subscribes the handlers, which create, refill or drop the views, and each view passes its taps
 * to the ad bridge. A banner tap tries to enter the song at once, whereas a native tap stores the
 * song and asks the bridge to close the ad, and the NativeClose handler enters it. Handlers and
 * views share one state object.
 */
#include "game/ui/HouseAds.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MessageBus.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "game/ads/AdsManager.h"
#include "game/ads/MsgType.h"
#include "game/core/GameLog.h"
#include "game/data/EMessageType.h"
#include "game/data/Entities.h"
#include "game/data/GlobalFunc.h"
#include "game/gameplay/GameLayer.h"
#include "game/ui/UiButtons.h"

namespace arcroll {
namespace {

// Icon colours the house ads cycle through, one per promoted song.
constexpr engine::Color kIconColors[] = {
    {0.22f, 0.95f, 1.0f, 1.0f}, {1.0f, 0.42f, 0.73f, 1.0f}, {1.0f, 0.83f, 0.3f, 1.0f},
    {0.55f, 0.45f, 1.0f, 1.0f}, {0.4f, 1.0f, 0.55f, 1.0f},
};

struct HouseAdState {
    bool bannerWanted = false;
    engine::Ref<engine::GameObject> banner;
    engine::Ref<engine::GameObject> native;
    // One index serves banner and native alike, so both kinds move through the same song sequence.
    int nextIndex = 0;
    int nativeTappedSong = 0;  // entered once the native ad has closed
};

HouseAdState& state() {
    static HouseAdState s;
    return s;
}

// Builds a view and fills it with the song. When the canvas or the template is missing it returns
// null with a warning, and the caller stores that null until a later message places an ad again.
engine::GameObject* place(const char* templatePath, int songId) {
    engine::GameObject* high = engine::GameObject::find("Canvas_High");
    auto tpl = engine::Resources::load<engine::Template>(templatePath);
    if (!high || !tpl) {
        GameLog::Warn(std::string("HouseAds: cannot place ") + templatePath);
        return nullptr;
    }
    engine::GameObject* view = engine::instantiate(*tpl, high->transform());
    if (auto* ad = view ? view->getComponent<HouseAdView>() : nullptr) {
        ad->Fill(songId);
    }
    return view;
}

void drop(engine::Ref<engine::GameObject>& ref) {
    if (engine::GameObject* obj = ref.get()) {
        engine::destroy(obj);
    }
    ref = nullptr;
}

// An id of 0 means no song, as in NextSongId and nativeTappedSong, and is ignored.
void enterSong(int songId) {
    // During a level a tap on the banner is a steering slip, not a wish to leave the song.
    if (songId > 0 && !GameLayer::Instance()) {
        GlobalFunc::enterGame(songId, "houseAd");
    }
}

}  // namespace

void HouseAds::Listen() {
    // The initialiser of a function-local static runs once, so repeated calls cannot add a second
    // set of listeners, which would advance the song twice per impression.
    static const bool done = [] {
        auto& bus = engine::MessageBus::shared();
        bus.addListenerOf<bool>(EMessageType::BannerWanted, [](bool wanted) {
            state().bannerWanted = wanted;
            if (!wanted) {
                drop(state().banner);
            }
        });
        bus.addListener(EMessageType::BannerShown, [](const std::any&) {
            HouseAdState& s = state();
            // An impression reported after the banner was withdrawn must not bring it back.
            if (!s.bannerWanted) {
                return;
            }
            // Each paid impression is a fresh ad: the banner moves on to the next song.
            if (auto* view = s.banner.get()) {
                if (auto* ad = view->getComponent<HouseAdView>()) {
                    ad->Fill(NextSongId());
                }
                return;
            }
            s.banner = place("Prefabs/Ads/HouseBanner", NextSongId());
        });
        bus.addListenerOf<std::string>(EMessageType::NativeShow, [](const std::string&) {
            HouseAdState& s = state();
            // A native ad still up is replaced, and its pending tap is cleared so that closing the
            // new ad cannot enter the old one's song.
            drop(s.native);
            s.nativeTappedSong = 0;
            s.native = place("Prefabs/Ads/HouseNative", NextSongId());
        });
        bus.addListener(EMessageType::NativeClose, [](const std::any&) {
            HouseAdState& s = state();
            drop(s.native);
            // Copied and reset before entering, so a later close without a tap finds 0 and enters
            // nothing.
            const int song = s.nativeTappedSong;
            s.nativeTappedSong = 0;
            enterSong(song);
        });
        return true;
    }();
    (void)done;
}

int HouseAds::NextSongId() {
    const auto& songs = SongListEntity::getInstance().list;
    const int guide = SongListEntity::getInstance().guideSongId;
    // The search makes at most one full round, so a list that is empty or holds only the guide
    // song ends with 0. From a fresh index, the list guide, A, B gives A, B, A on successive
    // calls.
    for (std::size_t tries = 0; tries < songs.size(); ++tries) {
        const auto& song = songs[static_cast<std::size_t>(state().nextIndex++) % songs.size()];
        if (song.id != guide) {
            return song.id;
        }
    }
    return 0;
}

engine::GameObject* HouseAds::Banner() {
    return state().banner.get();
}

engine::GameObject* HouseAds::Native() {
    return state().native.get();
}

void HouseAdView::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<HouseAdView>("HouseAdView")
        .field("kind", &HouseAdView::kind)
        .field("title", &HouseAdView::title)
        .field("singer", &HouseAdView::singer)
        .field("icon", &HouseAdView::icon)
        .field("body", &HouseAdView::body)
        .field("closeBtn", &HouseAdView::closeBtn);
}

void HouseAdView::awake() {
    bindClick(body.get(), this, &HouseAdView::OnClickAd);
    bindClick(closeBtn.get(), this, &HouseAdView::OnClickClose);
}

void HouseAdView::Fill(int id) {
    songId = id;
    const SongListData* song = SongListEntity::getInstance().getDataBySongId(id);
    if (auto* t = title.get()) {
        t->setText(song ? song->name : std::string());
    }
    if (auto* s = singer.get()) {
        s->setText(song ? song->singer : std::string());
    }
    if (auto* i = icon.get()) {
        // The id picks the colour, so a song keeps the same one in each ad: id 7 gives index 7 % 5
        // = 2.
        i->color = kIconColors[static_cast<std::size_t>(id) % std::size(kIconColors)];
    }
}

void HouseAdView::OnClickAd() {
    AdnManager* bridge = AdsManager::adMgr.get();
    if (bridge) {
        bridge->ClickAd(kind);
    }
    if (kind == AdKind::Native) {
        // The song starts once the ad is gone and the game clock runs again.
        state().nativeTappedSong = songId;
        if (bridge) {
            bridge->CloseNative();
        }
        return;
    }
    enterSong(songId);
}

void HouseAdView::OnClickClose() {
    if (AdnManager* bridge = AdsManager::adMgr.get()) {
        bridge->CloseNative();
    }
}

}  // namespace arcroll
