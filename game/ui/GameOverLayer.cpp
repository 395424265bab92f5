/*
 * Runs the results screen from the ended run to the player's next choice. awake() copies the run,
 * settles it and starts the show, which moves through delayed calls and tasks: prepareShow(),
 * startShow() and show(), then either ending() directly or the reward popup, whose closing message
 * leads to flyDiamonds() and on to ending(). Settling has to come first, because it decides
 * whether a rating prompt holds the show back and replaces the diamond count that later steps
 * read. start() builds the embedded song list and picks the next song.
 */
#include "game/ui/GameOverLayer.h"

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/SceneTweens.h"
#include "engine/ui/UiActions.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/analytics/AnalyticHelper.h"
#include "game/audio/AudioScript.h"
#include "game/core/TimerUtil.h"
#include "game/data/EMessageType.h"
#include "game/data/Entities.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/data/RandomUtil.h"
#include "game/ui/LayerManager.h"
#include "game/ui/MainLayer.h"
#include "game/ui/RewardLayer.h"
#include "game/ui/SongLayer.h"

namespace arcroll {
namespace {

// Set by awake() and cleared by onDestroy(); Instance() only reads it.
engine::Ref<GameOverLayer> s_instance;

// Upper limit of icons in flight; flyDiamonds() looks them up under diamondTrans as "img1" to
// "img8".
constexpr int kFlightIcons = 8;

// A function-local static is constructed on first use, so the source can be set at any point of
// start-up. While it is empty, awake() reads GameLayer::lastRun().
std::function<RunResult()>& runSource() {
    static std::function<RunResult()> source;
    return source;
}

AudioScript& audio() {
    return *AudioScript::getAudioScript();
}

// An unset reference is skipped, so callers need no null check of their own.
void activate(const engine::Ref<engine::GameObject>& object, bool on = true) {
    if (engine::GameObject* o = object.get()) {
        o->setActive(on);
    }
}

}  // namespace

GameOverLayer* GameOverLayer::Instance() {
    return s_instance.get();
}

// Affects screens created afterwards, since awake() reads the source once.
void GameOverLayer::SetRunSource(std::function<RunResult()> source) {
    runSource() = std::move(source);
}

void GameOverLayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<GameOverLayer>("GameOverLayer")
        .inherits<LayerBase>()
        .field("text_songName", &GameOverLayer::text_songName)
        .field("text_score", &GameOverLayer::text_score)
        .field("diamondTrans", &GameOverLayer::diamondTrans)
        .field("songListContent", &GameOverLayer::songListContent)
        .field("huanhu", &GameOverLayer::huanhu)
        .field("top", &GameOverLayer::top)
        .field("text_diamond", &GameOverLayer::text_diamond)
        .field("starLst", &GameOverLayer::starLst)
        .field("starSaoLst", &GameOverLayer::starSaoLst)
        .field("bottonRoot", &GameOverLayer::bottonRoot)
        .field("effect_next", &GameOverLayer::effect_next)
        .field("guideNote", &GameOverLayer::guideNote)
        .field("_canvasGroup", &GameOverLayer::_canvasGroup);
    engine::ui::UiActions::add("GameOverLayer.onClickReplay", &GameOverLayer::onClickReplay);
    engine::ui::UiActions::add("GameOverLayer.onClickNext", &GameOverLayer::onClickNext);
    engine::ui::UiActions::add("GameOverLayer.onClickBack", &GameOverLayer::onClickBack);
    engine::ui::UiActions::add("GameOverLayer.onClickSet", &GameOverLayer::onClickSet);
}

void GameOverLayer::awake() {
    // run_ is the screen's own copy, so settle() can replace its diamond count without touching
    // the source.
    run_ = runSource() ? runSource()() : GameLayer::lastRun();
    AdsManager::Instance()->ShowBanner();
    // Must run before _isShowIntAds is tested below, because an opened rating prompt clears that
    // flag.
    settle();
    engine::MessageBus::shared().send(EMessageType::ResultsSettled, settlement_.committed);
    s_instance = this;
    // Undoes the mark onClickReplay() sets before it enters the song again.
    GameData::IsReplay = false;
    if (settlement_.firstResults) {
        AnalyticDataHelper::Track(EventName::nu_enter_overpage);
    }
    isShowEffect = false;
    // With a rating prompt open the flag is false, and the show starts from the RateLayerClose
    // listener instead.
    if (_isShowIntAds) {
        prepareShow();
    }
    isGuideSong = run_.isGuideSong;
    songListData = run_.songListData;
    if (auto* label = text_songName.get()) {
        label->setText(songListData.name);
    }
    if (auto* label = text_score.get()) {
        label->setText(std::to_string(run_.score));
    }
    if (isGuideSong) {
        activate(effect_next);
        activate(guideNote);
    }
    // Share of the song played, cut to a whole number: 45 s of 120 s gives 37.5 and is reported as
    // 37. An end time of zero reports 0 instead of dividing by it.
    const int percent =
        run_.endTime > 0.0f ? static_cast<int>(run_.musicPlayTime / run_.endTime * 100.0f) : 0;
    AnalyticDataHelper::Track(EventName::enter_overpage, {{"songname", AnalyticValue(songListData.id)},
                                                          {"percent", AnalyticValue(percent)},
                                                          {"star", AnalyticValue(run_.getStarCount)}});
    if (!run_.isEnd) {
        audio().playSound("settlement_failed", 1.0f);
    }
    // The callbacks hold a Ref and check it on each message instead of capturing a bare this.
    engine::Ref<GameOverLayer> self(this);
    auto& bus = engine::MessageBus::shared();
    // The show halts at the reward popup; this message carries it on to the flying diamonds and
    // the buttons.
    rewardListener_ = bus.addListener(EMessageType::RewardLayerClose, [self](const std::any&) {
        if (GameOverLayer* me = self.get()) {
            me->flyDiamonds();
        }
    });
    rateListener_ = bus.addListener(EMessageType::RateLayerClose, [self](const std::any&) {
        if (GameOverLayer* me = self.get()) {
            me->prepareShow();
        }
    });
}

void GameOverLayer::start() {
    if (engine::Transform* content = songListContent.get()) {
        LayerBase* base = LayerManager::ShowLayer(Consts::Layer::SongLayer, content);
        songLayer = base ? base->gameObject()->getComponent<SongLayer>() : nullptr;
    }
    // Needs songLayer, so it comes after the list layer is created; without a list only the
    // diamond label is written.
    showSettlement();
    if (SongLayer* list = songLayer.get()) {
        list->loadSongList("settlement_play");
    }
    chooseNextSong();
    refreshUI();
}

void GameOverLayer::onDestroy() {
    // These callbacks are global and would otherwise outlive the screen.
    GlobalFunc::OnAdShowCallBack = nullptr;
    GlobalFunc::OnAdCallBack = nullptr;
    auto& bus = engine::MessageBus::shared();
    bus.removeListener(rewardListener_);
    bus.removeListener(rateListener_);
    stopAllTasks();
    // Clears the pointer only if it still refers to this screen or to none, so a newer screen that
    // has already registered itself stays reachable.
    if (s_instance.get() == this || !s_instance) {
        s_instance = nullptr;
    }
}

// SettleRun() receives a callback that opens the rating prompt and reports whether a layer came
// up. Its result drives both the start of the show and the figures on the screen.
void GameOverLayer::settle() {
    // A build without the rating prompt keeps the show on its normal schedule rather than
    // waiting for a prompt that never closes.
    settlement_ =
        SettleRun(run_, [] { return LayerManager::ShowLayer(Consts::Layer::RateLayer) != nullptr; });
    if (settlement_.ratingPromptOpened) {
        _isShowIntAds = false;
    }
    // From here on run_ carries the settled amount, which the label, the popup, flyDiamonds() and
    // runDiamonds() all read.
    run_.getDiamondCount = settlement_.diamonds;
}

void GameOverLayer::showSettlement() {
    // The song's cell is refreshed only when its best result changed.
    if (settlement_.stars.newBest) {
        if (SongLayer* list = songLayer.get()) {
            list->updateSongItem(songListData.id);
        }
    }
    if (engine::Transform* panel = diamondTrans.get()) {
        if (engine::Transform* label = panel->find("text")) {
            if (auto* text = label->gameObject()->getComponent<engine::ui::Text>()) {
                text->setText("+" + std::to_string(run_.getDiamondCount));
            }
        }
    }
}

// Keeps a copy of the chosen row, not a pointer into the list. With no song to offer the optional
// is empty and onClickNext() does nothing.
void GameOverLayer::chooseNextSong() {
    const SongListData* next = ChooseNextSong(SongListEntity::getInstance().list, songListData.id);
    nextSongData = next ? std::optional<SongListData>(*next) : std::nullopt;
}

void GameOverLayer::refreshUI() {
    if (auto* label = text_diamond.get()) {
        label->setText(std::to_string(GameData::getMyDiamond()));
    }
}

void GameOverLayer::prepareShow() {
    // The flag is used up here: it skips the interstitial for this one screen, and the next call
    // asks for it again.
    if (GameData::IsShowDeadAD) {
        GameData::IsShowDeadAD = false;
    } else {
        AdsManager::Instance()->ShowInterstitialVideo(AdType::ShowInts, "overNative");
    }
    engine::Ref<GameOverLayer> self(this);
    TimerUtil::getInstance()->delayTime(1.0f, [self] {
        if (GameOverLayer* me = self.get()) {
            me->startShow();
        }
    });
}

void GameOverLayer::startShow() {
    // prepareShow() can be reached from awake() and from the rating prompt's closing; the flag
    // lets the show run once.
    if (isShowEffect) {
        return;
    }
    isShowEffect = true;
    startTask(show());
}

// Timeline for three stars: they appear at 0.5, 1.0 and 1.5 s, their starSaoLst effects together
// at 1.7 s, and the task goes on at 3.0 s. With no stars nothing is awaited.
engine::Task GameOverLayer::show() {
    const int stars = run_.getStarCount;
    engine::Ref<GameOverLayer> self(this);
    auto* timers = TimerUtil::getInstance();
    for (int i = 1; i <= 3 && i <= stars; ++i) {
        // Ends up 0.2 s after the last star, since each pass overwrites it: one star gives 0.7 s,
        // three give 1.7 s. The second loop relies on that final value.
        starEffectTime = static_cast<float>(i) * 0.5f + 0.2f;
        timers->delayTime(static_cast<float>(i) * 0.5f, [self, i] {
            GameOverLayer* me = self.get();
            if (!me) {
                return;
            }
            audio().playSound("star" + std::to_string(i), 1.0f);
            // The list comes from the template and may hold fewer entries than the stars won.
            if (static_cast<std::size_t>(i - 1) < me->starLst.size()) {
                activate(me->starLst[static_cast<std::size_t>(i - 1)]);
            }
        });
    }
    for (int i = 1; i <= 3 && i <= stars; ++i) {
        timers->delayTime(starEffectTime, [self, i] {
            GameOverLayer* me = self.get();
            if (me && static_cast<std::size_t>(i - 1) < me->starSaoLst.size()) {
                activate(me->starSaoLst[static_cast<std::size_t>(i - 1)]);
            }
        });
    }
    if (starEffectTime > 0.0f) {
        co_await engine::waitSeconds(starEffectTime + 1.3f);
    }
    if (stars == 3) {
        timers->delayTime(2.0f, [self] {
            if (GameOverLayer* me = self.get()) {
                activate(me->huanhu);
                audio().playSound("cheer", 1.0f);
            }
        });
    }
    // Without diamonds there is no popup to wait for, so the closing part starts at once.
    // Otherwise the task finishes after opening the popup, and its closing message continues the
    // show.
    if (run_.getDiamondCount <= 0) {
        startTask(ending());
        co_return;
    }
    LayerBase* base = LayerManager::ShowLayer(Consts::Layer::RewardLayer);
    if (auto* popup = base ? base->gameObject()->getComponent<RewardLayer>() : nullptr) {
        popup->Init("2", std::to_string(run_.getDiamondCount), true);
    }
}

void GameOverLayer::flyDiamonds() {
    // Dropping the listener makes the flight a single event: a later RewardLayerClose no longer
    // reaches this screen. The zero token marks it as removed.
    engine::MessageBus::shared().removeListener(rewardListener_);
    rewardListener_ = 0;
    if (run_.getDiamondCount == 0) {
        return;
    }
    engine::Transform* panel = diamondTrans.get();
    engine::ui::Text* counter = text_diamond.get();
    engine::Ref<GameOverLayer> self(this);
    auto* timers = TimerUtil::getInstance();
    for (int p = 1; p <= kFlightIcons && panel; ++p) {
        engine::Transform* icon = panel->find("img" + std::to_string(p));
        if (!icon) {
            continue;
        }
        // Landing time of this icon: its start delay plus the 0.8 s flight. The eighth icon leaves
        // at 0.7 s and lands at 1.5 s, and the value left by the last icon found times ending().
        diamondEffectTime = 0.8f + static_cast<float>(p - 1) * 0.1f;
        engine::Ref<engine::GameObject> iconRef(icon->gameObject());
        engine::Ref<engine::ui::Text> target(counter);
        // The icon and the counter are held by Ref as well, because either may be gone when the
        // delay is over.
        timers->delayTime(static_cast<float>(p - 1) * 0.1f, [self, iconRef, target] {
            engine::GameObject* obj = iconRef.get();
            if (!self.get() || !obj) {
                return;
            }
            obj->setActive(true);
            engine::Transform* tr = obj->transform();
            tr->setLocalEulerAngles({0.0f, 0.0f, static_cast<float>(RandomUtil::getRandom(0, 45, 0))});
            const float scale = static_cast<float>(RandomUtil::getRandom(10, 13, 0)) / 10.0f;
            tr->setLocalScale(glm::vec3(scale));
            const glm::vec3 from = tr->position();
            // The end point is read at take-off, so it is the counter's position at that moment;
            // without a counter the icon ends where it began.
            const glm::vec3 to = target.get() ? target.get()->transform()->position() : from;
            // The halfway point is shifted by up to 1.5 units on both axes, so the icons spread
            // out instead of following one line.
            glm::vec3 middle = (from + to) * 0.5f;
            middle.x += static_cast<float>(RandomUtil::getRandom(-15, 15, 0)) / 10.0f;
            middle.y += static_cast<float>(RandomUtil::getRandom(-15, 15, 0)) / 10.0f;
            const std::array<glm::vec3, 2> path{middle, to};
            auto& tweens = engine::tween::TweenManager::global();
            // The 0.8 s here must match the flight time in diamondEffectTime, or ending() would
            // start before or after the last landing. Each icon is destroyed on arrival.
            engine::tween::pathTo(tweens, *tr, path, 0.8f, 10)
                .setEase(engine::tween::Ease::InSine)
                .onComplete([iconRef] { engine::destroy(iconRef.get()); });
        });
    }
    // If no icon was found the time is still 0, and the ending follows without a wait for the
    // flight.
    timers->delayTime(diamondEffectTime, [self] {
        if (GameOverLayer* me = self.get()) {
            me->startTask(me->ending());
        }
    });
}

// Shows the buttons first and makes the canvas group take input 1.3 s later, after the key layer
// has had its chance to open.
engine::Task GameOverLayer::ending() {
    activate(bottonRoot);
    co_await engine::waitSeconds(1.3);
    // The run's key was stored with the settlement; a key beyond three (the chests
    // never opened for the last three) waits in the store for the next visit.
    if (run_.mIsGetKey && GameData::KeyCnt() >= GameData::kMaxKeys) {
        LayerManager::ShowLayer(Consts::Layer::KeyCollectLayer);
        AdsManager::Instance()->HideBanner();
    }
    if (auto* gate = _canvasGroup.get()) {
        gate->interactable = true;
        gate->blocksRaycasts = true;
    }
}

void GameOverLayer::onClickReplay() {
    audio().playSound_btn();
    // Set before entering the song; awake() of the next results screen clears it.
    GameData::IsReplay = true;
    AdsManager::Instance()->HideBanner();
    const int id = songListData.id;
    GlobalFunc::enterGame(id, "settlement_replay");
    AnalyticDataHelper::Track(EventName::click_overpage_replay, {{"song_id", AnalyticValue(id)}});
    AnalyticHelper::TrackEvent(EventDataType::click_replay,
                               AnalyticProperties{{"song_id", AnalyticValue(id)}}, false);
    Close();
}

void GameOverLayer::onClickNext() {
    // isCanClickNext drops to false on the first accepted tap, so a second tap cannot enter the
    // song twice.
    if (!isCanClickNext || !nextSongData) {
        return;
    }
    audio().playSound_btn();
    AnalyticDataHelper::Track(EventName::click_overpage_next,
                              {{"songname", AnalyticValue(nextSongData->name)}});
    AdsManager::Instance()->HideBanner();
    isCanClickNext = false;
    GlobalFunc::enterGame(nextSongData->id, "settlement_next");
    Close();
}

void GameOverLayer::onClickBack() {
    AnalyticDataHelper::Track(EventName::click_overpage_return,
                              {{"songname", AnalyticValue(songListData.id)}});
    audio().playSound_btn();
    AdsManager::Instance()->HideBanner();
    // Closed before the main screen opens, so the main screen offers a daily reward that is due.
    MainLayer::ReturnFromResults(*this);
}

void GameOverLayer::onClickSet() {
    audio().playSound_btn();
    LayerManager::ShowLayer(Consts::Layer::SetLayer);
}

}  // namespace arcroll
