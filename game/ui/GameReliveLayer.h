#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/data/AdType.h"
#include "game/ui/LayerBase.h"

namespace arcroll {

// The offer to go on after the ball died: a five-second countdown ring, the
// run's progress with the stars collected and the bonus the next star would
// bring, a revive button and, after two seconds, an exit. A revive puts the
// run back three seconds; running out or exiting ends the run.
class GameReliveLayer : public LayerBase, public IAdRewarded {
public:
    engine::Ref<engine::Transform> tr_exit;
    engine::Ref<engine::ui::Text> txt_restTime;
    engine::Ref<engine::ui::Button> btn_ad;
    engine::Ref<engine::ui::Image> progress360;
    engine::Ref<engine::Transform> rewardTr;
    engine::Ref<engine::ui::Text> rewardTxt;
    engine::Ref<engine::ui::RectTransform> processBg;
    engine::Ref<engine::ui::RectTransform> processTr;
    engine::Ref<engine::GameObject> star1;
    engine::Ref<engine::GameObject> star2;
    engine::Ref<engine::GameObject> star3;
    float restTime = 5.0f;
    bool isUpdate = true;
    int curSecond = -1;
    bool _isExit = false;

    GameReliveLayer() = default;
    GameReliveLayer(const GameReliveLayer&) = default;

    // The revive layer while it is open; null otherwise.
    static GameReliveLayer* Instance();

    // The revive button: asks for the reward of a revive.
    void OnAdBtnClick();
    // The reward's answer: a revive, or the countdown goes on with a toast.
    void OnAdRewarded(bool rewarded, AdType type) override;
    // Brings the ball back three seconds earlier and closes.
    void relive();
    // Ends the run and closes.
    void onClickExit();
    // Shows the exit control.
    void onInvokeNoThanks();

    static void registerComponent();

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void showCountdown();
    void endRun();
};

// The paused run: resume or quit.
class GamePauseLayer : public LayerBase {
public:
    // The pause layer while it is open; null otherwise.
    static GamePauseLayer* Instance();

    // Resumes the run (the HUD's pause button comes back a second later).
    void onClickBack();
    // Ends the run.
    void onClickExit();

    static void registerComponent();

protected:
    void awake() override;
    void onDestroy() override;
};

// Pauses a run in play from outside the HUD (keys, a gamepad, the window losing
// focus): music paused, state Pause, the pause layer opened. False when no run is in play.
bool PauseRunningGame();

}  // namespace arcroll
