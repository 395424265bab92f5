#include "game/ui/SaveFailureToast.h"

#include "engine/scene/GameObject.h"
#include "game/core/TimerUtil.h"
#include "game/data/GameData.h"
#include "game/ui/ToastScript.h"

namespace arcroll {
namespace {

// Seconds between looks for the pop-up canvas when a write fails before the first screen is up.
constexpr float kCanvasRetrySeconds = 0.5f;

// From the frame loop, not from inside the failed write; once the pop-up canvas exists.
void showWhenTheCanvasIsUp() {
    TimerUtil::getInstance()->delayTime(0.0f, [] {
        if (engine::GameObject::find("Canvas_High")) {
            ToastScript::show("Progress not saved");
            return;
        }
        TimerUtil::getInstance()->delayTime(kCanvasRetrySeconds, showWhenTheCanvasIsUp);
    });
}

}  // namespace

void WatchSaveFailures() {
    GameData::SetSaveFailureNotice(showWhenTheCanvasIsUp);
}

}  // namespace arcroll
