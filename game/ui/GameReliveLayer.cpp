/*
 * Holds the two layers that interrupt a running level: the revive offer and the pause menu. The
 * offer counts down in update() while isUpdate is true, and running out or leaving ends the level
 * through endLevel(). Asking for the ad stops the count until OnAdRewarded() either revives the
 * ball or lets the count go on. The pause layer puts state, time scale and music back on resume,
 * or ends the level on exit. PauseRunningGame() is the entry that pauses and opens it.
 */
#include "game/ui/GameReliveLayer.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/UiActions.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/core/TimerUtil.h"
#include "game/data/GameData.h"
#include "game/data/GlobalFunc.h"
#include "game/data/LanguagesManager.h"
#include "game/gameplay/GameLayer.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/PlayerScript.h"
#include "game/ui/GameUILayer.h"
#include "game/ui/LayerManager.h"
#include "game/ui/ToastScript.h"

namespace arcroll {
namespace {

// Each layer sets its own pointer in awake() and clears it in onDestroy().
engine::Ref<GameReliveLayer> s_instance;
engine::Ref<GamePauseLayer> s_pauseInstance;

void clickSound() {
    GameplayPorts::current().musicPlayer().playSound("tap_btn");
}

// Falls back to 0 when no level exists, so the analytics calls need no check.
int songId() {
    GameLayer* level = GameLayer::Instance();
    return level ? level->songListData.id : 0;
}

// Shared by both layers and does nothing without a level. It touches no layer member, so it can be
// called after Close().
void endLevel() {
    if (GameLayer* level = GameLayer::Instance()) {
        level->gameOver(false);
    }
}

// Puts the bonus label at the x of a star mark's holder (the star's parent), less
// half a unit. Both sit in the bar, so on the canvas their anchored positions share
// one frame; laid-out positions would depend on whether the layout has run yet.
void placeAtHolder(engine::Transform& label, const engine::Ref<engine::GameObject>& star) {
    engine::GameObject* s = star.get();
    engine::GameObject* holder = s ? s->parent() : nullptr;
    if (!holder) {
        return;
    }
    auto* labelRect = label.gameObject()->getComponent<engine::ui::RectTransform>();
    auto* holderRect = holder->getComponent<engine::ui::RectTransform>();
    // Only x changes: a holder at 3.0 puts the label at 2.5, and its height stays as laid out.
    if (labelRect && holderRect) {
        labelRect->anchoredPosition.x = holderRect->anchoredPosition.x - 0.5f;
        return;
    }
    // Used when either object lacks a RectTransform; again y and z are kept.
    const glm::vec3 p = label.localPosition();
    label.setLocalPosition({holder->transform()->localPosition().x - 0.5f, p.y, p.z});
}

}  // namespace

GameReliveLayer* GameReliveLayer::Instance() {
    return s_instance.get();
}

void GameReliveLayer::registerComponent() {
    engine::ComponentRegistry::instance()
        .add<GameReliveLayer>("GameReliveLayer")
        .inherits<LayerBase>()
        .field("tr_exit", &GameReliveLayer::tr_exit)
        .field("txt_restTime", &GameReliveLayer::txt_restTime)
        .field("btn_ad", &GameReliveLayer::btn_ad)
        .field("progress360", &GameReliveLayer::progress360)
        .field("rewardTr", &GameReliveLayer::rewardTr)
        .field("rewardTxt", &GameReliveLayer::rewardTxt)
        .field("processBg", &GameReliveLayer::processBg)
        .field("processTr", &GameReliveLayer::processTr)
        .field("star1", &GameReliveLayer::star1)
        .field("star2", &GameReliveLayer::star2)
        .field("star3", &GameReliveLayer::star3)
        .field("restTime", &GameReliveLayer::restTime);
    engine::ui::UiActions::add("GameReliveLayer.OnAdBtnClick", &GameReliveLayer::OnAdBtnClick);
    engine::ui::UiActions::add("GameReliveLayer.onClickExit", &GameReliveLayer::onClickExit);
    // Registering the revive layer registers the pause layer with it, so no separate call is
    // needed.
    GamePauseLayer::registerComponent();
}

void GameReliveLayer::awake() {
    s_instance = this;
    // Overrides any value the template gave the registered field. It must equal the 5 that
    // showCountdown() divides by, so that the ring starts full.
    restTime = 5.0f;
    showCountdown();
    // Rounded up, so a progress of 0.421 is reported as 43.
    const double percent = std::ceil(static_cast<double>(GameData::GameProcess) * 100.0);
    GameLayer* level = GameLayer::Instance();
    AnalyticDataHelper::Track(EventName::enter_revive,
                              {{"songname", AnalyticValue(songId())},
                               {"percent", AnalyticValue(percent)},
                               {"Speed", AnalyticValue(level ? level->songListData.speed : 0)}});
    if (auto* button = btn_ad.get()) {
        engine::Ref<GameReliveLayer> self(this);
        button->onClick.addListener([self] {
            if (auto* me = self.get()) {
                me->OnAdBtnClick();
            }
        });
    }
}

void GameReliveLayer::start() {
    engine::Ref<GameReliveLayer> self(this);
    // The exit button is switched on after two seconds, and the Ref check covers a layer closed
    // before then.
    TimerUtil::getInstance()->delayTime(2.0f, [self] {
        if (auto* me = self.get()) {
            me->onInvokeNoThanks();
        }
    });
    // The bar is filled by width: a background 400 wide at a progress of 0.42 gives 168. Without a
    // background the width is 0.
    if (auto* fill = processTr.get()) {
        const auto* bg = processBg.get();
        const float width = bg ? bg->sizeDelta.x : 0.0f;
        fill->setSize({width * GameData::GameProcess, fill->sizeDelta.y});
    }
    GameLayer* level = GameLayer::Instance();
    const int k = level ? level->getStarCount : 0;
    // The bonus is the diamonds a new best with the next star brings; a bare "X35" told
    // the player nothing, so it says what it counts in their language.
    auto place = [this](int diamonds, const engine::Ref<engine::GameObject>& mark) {
        if (auto* txt = rewardTxt.get()) {
            txt->setText(LanguagesManager::Instance()->Name("ReviveStarBonus", diamonds));
            txt->shrinkToFit = true;
        }
        if (auto* tr = rewardTr.get()) {
            placeAtHolder(*tr, mark);
        }
    };
    auto light = [](const engine::Ref<engine::GameObject>& star) {
        if (auto* s = star.get()) {
            s->setActive(true);
        }
    };
    // Stars already earned are lit and the bonus sits at the next one. With one star, star1 lights
    // up and the label shows 35 at star2. With three or more, neither the marks nor the label are
    // touched.
    if (k <= 0) {
        place(15, star1);
    } else if (k == 1) {
        light(star1);
        place(35, star2);
    } else if (k == 2) {
        light(star1);
        light(star2);
        place(100, star3);
    }
}

// Counts only while isUpdate is true, which is how the ad request and the exit button hold it
// still.
void GameReliveLayer::update() {
    if (!isUpdate) {
        return;
    }
    restTime -= engine::Time::deltaTime();
    if (restTime >= 0.0f) {
        // Rounding up keeps each number on screen for a full second: 4.98 still shows 5, and the
        // sound plays once the time reaches 4.0 or less.
        const int second = static_cast<int>(std::ceil(restTime));
        // Compares with the number shown last, so it has to come before showCountdown() overwrites
        // curSecond.
        if (curSecond != -1 && curSecond != second) {
            GameplayPorts::current().musicPlayer().playSound("revive_count");
        }
        showCountdown();
        return;
    }
    // Cleared first, so another update() before the layer is gone cannot end the level a second
    // time.
    isUpdate = false;
    endRun();
}

void GameReliveLayer::onDestroy() {
    // The callback is global and must not outlive the layer.
    GlobalFunc::OnAdCallBack = nullptr;
    // The reward entry keeps who asked; a late answer must not reach a closed layer.
    if (GlobalFunc::_source == this) {
        GlobalFunc::_source = nullptr;
    }
    // A newer layer that has already taken the pointer keeps it.
    if (s_instance.get() == this || !s_instance) {
        s_instance = nullptr;
    }
}

void GameReliveLayer::showCountdown() {
    curSecond = static_cast<int>(std::ceil(restTime));
    if (auto* txt = txt_restTime.get()) {
        txt->setText(std::to_string(curSecond));
    }
    if (auto* ring = progress360.get()) {
        ring->setFillAmount(restTime / 5.0f);
    }
}

// The timeout and the exit button both end here: the level is over first, then the layer closes.
void GameReliveLayer::endRun() {
    endLevel();
    Close();
}

void GameReliveLayer::onInvokeNoThanks() {
    if (auto* exit = tr_exit.get()) {
        exit->gameObject()->setActive(true);
    }
}

void GameReliveLayer::OnAdBtnClick() {
    AnalyticDataHelper::Track(EventName::click_revive, {{"songname", AnalyticValue(songId())}});
    // Stopped before the ad is requested, so the offer cannot run out meanwhile, and an answer
    // that comes back during the call can still restart the count.
    isUpdate = false;
    clickSound();
    GlobalFunc::ShowRewardAd(AdType::Continue, this);
}

// Answer to the request made in OnAdBtnClick(). Without a reward the count resumes from where it
// stopped: with 2.4 s left, the player has those 2.4 s to try again or leave.
void GameReliveLayer::OnAdRewarded(bool rewarded, AdType /*type*/) {
    if (!rewarded) {
        isUpdate = true;
        ToastScript::show("Ads not ready");
        return;
    }
    relive();
}

// Closes the layer even when there is no ball to revive.
void GameReliveLayer::relive() {
    isUpdate = false;
    if (PlayerScript* ball = PlayerScript::Instance()) {
        ball->relive();
    }
    Close();
}

void GameReliveLayer::onClickExit() {
    clickSound();
    isUpdate = false;
    _isExit = true;
    endRun();
}

void GamePauseLayer::registerComponent() {
    engine::ComponentRegistry::instance().add<GamePauseLayer>("GamePauseLayer").inherits<LayerBase>();
    engine::ui::UiActions::add("GamePauseLayer.onClickBack", &GamePauseLayer::onClickBack);
    engine::ui::UiActions::add("GamePauseLayer.onClickExit", &GamePauseLayer::onClickExit);
}

GamePauseLayer* GamePauseLayer::Instance() {
    return s_pauseInstance.get();
}

void GamePauseLayer::awake() {
    s_pauseInstance = this;
}

// Same rule as in the revive layer: only its own or an empty pointer is cleared.
void GamePauseLayer::onDestroy() {
    if (s_pauseInstance.get() == this || !s_pauseInstance) {
        s_pauseInstance = nullptr;
    }
}

void GamePauseLayer::onClickBack() {
    // The pause button becomes usable a second after resuming. The HUD is looked up when the delay
    // ends, not captured now, so one that has gone by then is simply skipped.
    TimerUtil::getInstance()->delayTime(1.0f, [] {
        GameUILayer* hud = GameUILayer::Instance();
        engine::GameObject* pause = hud ? hud->btn_pause.get() : nullptr;
        if (auto* button = pause ? pause->getComponent<engine::ui::Button>() : nullptr) {
            button->interactable = true;
        }
    });
    engine::Time::setTimeScale(1.0f);
    if (GameLayer* level = GameLayer::Instance()) {
        level->gameState = GameLayer::GameState::Gaming;
    }
    GameplayPorts::current().musicPlayer().resumeMusic();
    Close();
}

void GamePauseLayer::onClickExit() {
    if (GameLayer* level = GameLayer::Instance()) {
        level->gameState = GameLayer::GameState::End;
    }
    // The time scale is global, so it goes back to 1 before the level ends and does not carry over
    // into the next screens.
    engine::Time::setTimeScale(1.0f);
    Close();
    endLevel();
}

// Pauses only a level in the Gaming state and returns whether it did. A level already paused or
// ended gives false, so no second pause layer opens over it.
bool PauseRunningGame() {
    GameLayer* level = GameLayer::Instance();
    if (!level || level->gameState != GameLayer::GameState::Gaming) {
        return false;
    }
    // The HUD's own pause handling is used when there is one; otherwise the music and the state
    // are set here, which onClickBack() later reverses.
    if (GameUILayer* hud = GameUILayer::Instance()) {
        hud->onClickPause();
    } else {
        GameplayPorts::current().musicPlayer().pauseMusic();
        level->gameState = GameLayer::GameState::Pause;
    }
    LayerManager::ShowLayer(Consts::Layer::GamePauseLayer);
    return true;
}

}  // namespace arcroll
