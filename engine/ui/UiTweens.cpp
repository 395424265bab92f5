/*
 * Builds alpha fades from a getter and a setter that TweenManager::fade calls as the tween runs.
 * Both lambdas capture a Ref by value instead of the component itself, so each call looks the
 * component up again. A destroyed one reads as 0 and is not written to.
 */
#include "engine/ui/UiTweens.h"

#include "engine/scene/Ref.h"

namespace engine::ui {

namespace {

template <typename T>
tween::Tween bind(tween::Tween tween, const Ref<T>& ref) {
    // The owner is the key killOwner matches; the link is what ends the tween once the Ref turns
    // false.
    return tween.setOwner(ref.target()).setLink([ref] { return static_cast<bool>(ref); });
}

}  // namespace

tween::Tween fadeTo(tween::TweenManager& tweens, Graphic& graphic, float alpha, float duration) {
    const Ref<Graphic> ref(&graphic);
    return bind(tweens.fade([ref] { return ref ? ref->color.a : 0.0f; },
                            [ref](float a) {
                                if (Graphic* g = ref.get()) {
                                    g->color.a = a;
                                }
                            },
                            alpha, duration),
                ref);
}

tween::Tween fadeTo(tween::TweenManager& tweens, CanvasGroup& group, float alpha, float duration) {
    const Ref<CanvasGroup> ref(&group);
    return bind(tweens.fade([ref] { return ref ? ref->alpha : 0.0f; },
                            [ref](float a) {
                                if (CanvasGroup* g = ref.get()) {
                                    g->alpha = a;
                                }
                            },
                            alpha, duration),
                ref);
}

}  // namespace engine::ui
