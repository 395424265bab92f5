/*
 * Fills one reusable song cell and handles its play button and preview toggle. InitData stores the
 * song and sets every part of the cell, while refreshCellView redoes only the stars and buttons.
 * Preview state lives in the shared AudioScript, not in the cell, and cells keep in step through
 * bus messages: switching one preview on announces its song id, and each shown cell sets its own
 * toggle by comparing ids. The play button reports where the player came from and then enters the
 * game.
 */
#include "game/ui/SongItem.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/audio/AudioScript.h"
#include "game/data/EMessageType.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/data/LanguagesManager.h"
#include "game/data/LocalizationText.h"
#include "game/ui/SongLayer.h"
#include "game/ui/UiSprites.h"

namespace arcroll {
namespace {

constexpr engine::Color kStarOn{1.0f, 0.85f, 0.2f, 1.0f};
constexpr engine::Color kStarOff{0.3f, 0.3f, 0.4f, 1.0f};
constexpr engine::Color kIconColor{0.45f, 0.35f, 0.9f, 1.0f};
constexpr engine::Color kButtonColor{1.0f, 1.0f, 1.0f, 0.9f};

// Covers the same levels, 1 to 4, as difficultyKey, so a new level needs a case in both. Any other
// value gives grey.
engine::Color difficultyColor(int difficulty) {
    switch (difficulty) {
        case 1:
            return {0.3f, 0.85f, 0.45f, 1.0f};
        case 2:
            return {0.3f, 0.6f, 1.0f, 1.0f};
        case 3:
            return {1.0f, 0.55f, 0.2f, 1.0f};
        case 4:
            return {1.0f, 0.25f, 0.35f, 1.0f};
        default:
            return {0.5f, 0.5f, 0.5f, 1.0f};
    }
}

// The key of a difficulty's name in the Languages table.
std::string difficultyKey(int difficulty) {
    switch (difficulty) {
        case 1:
            return "Easy";
        case 2:
            return "Normal";
        case 3:
            return "Hard";
        case 4:
            return "Crazy";
        default:
            return "";
    }
}

}  // namespace

void SongItem::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<SongItem>("SongItem")
        .inherits<engine::ui::ListCell>()
        .field("songNameTxt", &SongItem::songNameTxt)
        .field("songSingerTxt", &SongItem::songSingerTxt)
        .field("difficlutTxt", &SongItem::difficlutTxt)
        .field("iconImg", &SongItem::iconImg)
        .field("difficlutImg", &SongItem::difficlutImg)
        .field("frameImg", &SongItem::frameImg)
        .field("playIcon", &SongItem::playIcon)
        .field("playProcess", &SongItem::playProcess)
        .field("hotObj", &SongItem::hotObj)
        .field("effectObj", &SongItem::effectObj)
        .field("tryPlayToggle", &SongItem::tryPlayToggle)
        .field("playBtn", &SongItem::playBtn)
        .field("btnRoot", &SongItem::btnRoot)
        .field("starImgLst", &SongItem::starImgLst);
}

void SongItem::awake() {
    // The callbacks hold a Ref and check it on each call instead of relying on the cell still
    // being there. The bus outlives a single cell, so its tokens are kept for onDestroy to remove.
    engine::Ref<SongItem> self(this);
    auto& bus = engine::MessageBus::shared();
    listeners_.push_back(bus.addListenerOf<int>(EMessageType::UpdateTryPlaySong, [self](int songId) {
        SongItem* me = self.get();
        // A parked cell still holds the song it showed last; only shown cells follow the preview.
        if (!me || !me->gameObject()->activeInHierarchy()) {
            return;
        }
        if (auto* toggle = me->tryPlayToggle.get()) {
            // If the preview moves from song 3 to song 7, the cell showing 3 switches off and the
            // one showing 7 is on.
            toggle->setIsOn(me->songData.id == songId);
        }
    }));
    listeners_.push_back(bus.addListener(EMessageType::AudioLoadSuccess, [self](const std::any&) {
        if (SongItem* me = self.get()) {
            // Loading is over, so this hides the download ring that OnTryPlayToggle may have
            // shown.
            me->refreshPlayIcon();
        }
    }));
    listeners_.push_back(bus.addListener(EMessageType::RewardLayerClose, [self](const std::any&) {
        if (SongItem* me = self.get()) {
            me->RefreshBtnState();
        }
    }));
    if (auto* toggle = tryPlayToggle.get()) {
        toggle->onValueChanged.addListener([self](bool on) {
            if (SongItem* me = self.get()) {
                me->OnTryPlayToggle(on);
            }
        });
    }
    if (auto* button = playBtn.get()) {
        button->onClick.addListener([self] {
            if (SongItem* me = self.get()) {
                me->onClickPlay();
            }
        });
    }
}

void SongItem::onDestroy() {
    for (engine::ListenerToken token : listeners_) {
        engine::MessageBus::shared().removeListener(token);
    }
    listeners_.clear();
}

void SongItem::InitData(const SongListData& data, SongLayer* parentLayer, bool isShowEffect) {
    // Stored before anything else because refreshStars and refreshPlayIcon read the song from
    // here, not from the argument.
    songData = data;
    parent = parentLayer;
    const std::string id = std::to_string(data.id);
    gameObject()->setName(id);
    if (auto* t = songNameTxt.get()) {
        t->setText(data.name);
    }
    if (auto* t = songSingerTxt.get()) {
        t->setText(data.singer);
    }
    if (auto* image = iconImg.get()) {
        showSprite(*image, "songicon", id, kIconColor);
    }
    // The level becomes part of the sprite names: difficulty 3 asks for "difficlut3" and
    // "frame_songs3".
    const std::string level = std::to_string(data.difficluty);
    if (auto* image = difficlutImg.get()) {
        showSprite(*image, "common", "difficlut" + level, difficultyColor(data.difficluty));
    }
    if (auto* image = frameImg.get()) {
        engine::Color frame = difficultyColor(data.difficluty);
        // The frame takes the difficulty's colour at 35 percent opacity, so it stays fainter than
        // the badge.
        frame.a = 0.35f;
        showSprite(*image, "common", "frame_songs" + level, frame);
    }
    if (auto* t = difficlutTxt.get()) {
        // A label with a LocalizationText is given the key and leaves the wording to that
        // component; a plain label gets the name looked up here.
        if (auto* localised = t->gameObject()->getComponent<LocalizationText>()) {
            localised->ChangeKey(difficultyKey(data.difficluty));
        } else {
            t->setText(LanguagesManager::Instance()->Name(difficultyKey(data.difficluty)));
        }
    }
    if (auto* hot = hotObj.get()) {
        // Set in both directions, as the previous song in this cell may have left the mark on. Any
        // tag other than 0 shows it.
        hot->setActive(data.tag != 0);
    }
    refreshStars();
    if (auto* effect = effectObj.get()) {
        effect->setActive(isShowEffect);
    }
    // A reused cell must not keep another song's preview switched on.
    const AudioScript* audio = AudioScript::getAudioScript();
    if (auto* toggle = tryPlayToggle.get()) {
        // Set without notifying: a normal change would run OnTryPlayToggle, and merely scrolling a
        // cell into view could start or stop a preview.
        toggle->setIsOnWithoutNotify(audio->mIsPlayTryAudio && audio->mCurTryPlaySongId == data.id);
    }
    refreshPlayIcon();
    RefreshBtnState();
}

void SongItem::refreshCellView() {
    refreshStars();
    RefreshBtnState();
}

void SongItem::refreshStars() {
    const int best = GameData::getLocalSongData(songData).starNum;
    for (std::size_t k = 0; k < starImgLst.size(); ++k) {
        if (auto* image = starImgLst[k].get()) {
            // With a best of 2, images 0 and 1 are lit and image 2 stays dark; a best of 0 lights
            // none.
            const bool earned = static_cast<int>(k) < best;
            showSprite(*image, "common", earned ? "star2" : "star1", earned ? kStarOn : kStarOff);
        }
    }
}

void SongItem::refreshPlayIcon() {
    const AudioScript* audio = AudioScript::getAudioScript();
    if (auto* image = playIcon.get()) {
        showSprite(*image, "main", audio->mCurTryPlaySongId == songData.id ? "btn_zt" : "btn_play",
                   kButtonColor);
    }
    if (auto* ring = playProcess.get()) {
        ring->gameObject()->setActive(false);
        // Left full for the next download, because the progress callback drains the ring from 1
        // towards 0.
        ring->setFillAmount(1.0f);
    }
}

void SongItem::RefreshBtnState() {
    // The order matters: everything directly under btnRoot is switched off first, so whatever
    // should remain visible has to be switched on afterwards.
    if (engine::Transform* root = btnRoot.get()) {
        for (std::size_t i = 0; i < root->childCount(); ++i) {
            root->getChild(i)->gameObject()->setActive(false);
        }
    }
    if (auto* button = playBtn.get()) {
        button->gameObject()->setActive(true);
    }
    for (auto& star : starImgLst) {
        if (auto* image = star.get()) {
            image->gameObject()->setActive(true);
        }
    }
}

void SongItem::onClickPlay() {
    AudioScript::getAudioScript()->playSound_btn();
    SongLayer* layer = parent.get();
    // A cell without a layer counts as opened from the home page, both for tracking and for
    // enterGame. Sources other than the two below start the song without an event here.
    const std::string from = layer ? layer->curFrom : std::string("homepage");
    if (from == "homepage") {
        AnalyticDataHelper::Track(EventName::click_main_songstart, {{"songname", AnalyticValue(songData.id)},
                                                                    {"type", AnalyticValue("free")}});
    } else if (from == "settlement_play") {
        AnalyticDataHelper::Track(EventName::click_overpage_song, {{"songname", AnalyticValue(songData.id)}});
    }
    GlobalFunc::enterGame(songData.id, from);
}

void SongItem::OnTryPlayToggle(bool on) {
    if (auto* image = playIcon.get()) {
        showSprite(*image, "main", on ? "btn_zt" : "btn_play", kButtonColor);
    }
    AudioScript* audio = AudioScript::getAudioScript();
    if (!on) {
        // Only the cell of the current preview may ask for a stop. A cell switched off because
        // another song took over finds a different id here and leaves that song playing.
        if (audio->mCurTryPlaySongId == songData.id) {
            audio->mIsStop = true;
        }
        return;
    }
    const int id = songData.id;
    // Sent before TryPlay, so the other shown cells are told to switch off ahead of the new
    // preview.
    engine::MessageBus::shared().send(EMessageType::UpdateTryPlaySong, id);
    // This song is already playing, so it carries on instead of starting again from mp3_start.
    if (audio->mCurTryPlaySongId == id && audio->mIsPlayTryAudio) {
        return;
    }
    if (auto* ring = playProcess.get()) {
        // The ring shows only while the clip still has to be loaded; a clip already loaded starts
        // without it.
        ring->gameObject()->setActive(!audio->GetAudioIsLoad(std::to_string(id)));
    }
    // The progress callback holds the ring image alone, so it does not depend on the cell and does
    // nothing once the image is gone.
    engine::Ref<engine::ui::Image> ring = playProcess;
    audio->TryPlay(id, songData.mp3_start, songData.mp3_end, [ring](float p) {
        if (auto* image = ring.get()) {
            // Progress empties the ring: at p = 0.25 three quarters of it remain.
            image->setFillAmount(1.0f - p);
        }
    });
}

}  // namespace arcroll
