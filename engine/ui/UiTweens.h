#pragma once

#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

// Tweens of UI looks. Like the transform tweens, each holds a weak reference
// to its component, has the component as its owner (TweenManager::killOwner)
// and dies at the first update after the component's object is destroyed, so a
// closing screen may leave its fades running.
namespace engine::ui {

// The graphic's alpha to `alpha`; its colour stays.
tween::Tween fadeTo(tween::TweenManager& tweens, Graphic& graphic, float alpha, float duration);
// The group's alpha (and so everything below it) to `alpha`.
tween::Tween fadeTo(tween::TweenManager& tweens, CanvasGroup& group, float alpha, float duration);

}  // namespace engine::ui
