/*
 * Creates a toast from a template under a cached canvas, fills its label and starts a tween whose
 * completion destroys it. Missing pieces are raised as exceptions and caught in the same function,
 * so a caller such as SongLayer carries on and the reason goes to the log.
 */
#include "game/ui/ToastScript.h"

#include <exception>

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/LanguagesManager.h"

namespace arcroll {

void ToastScript::show(const std::string& text) {
    try {
        // Looked up again whenever the reference is empty, as after resetCanvas.
        if (!s_canvas) {
            engine::GameObject* high = engine::GameObject::find("Canvas_High");
            if (!high) {
                throw std::runtime_error("no Canvas_High");
            }
            s_canvas = high->transform();
        }
        auto tpl = engine::Resources::load<engine::Template>("Toast/Toast");
        if (!tpl) {
            throw std::runtime_error("no template Toast/Toast");
        }
        engine::GameObject* toast = engine::instantiate(*tpl, s_canvas.get());
        engine::GameObject* labelObj = toast ? toast->findChild("Text") : nullptr;
        auto* label = labelObj ? labelObj->getComponent<engine::ui::Text>() : nullptr;
        // The half-built toast is destroyed before the throw; the tween that would remove it has
        // not been started yet.
        if (!label) {
            if (toast) {
                engine::destroy(toast);
            }
            throw std::runtime_error("the toast has no label Text");
        }
        // SongLayer passes text already looked up, so finished sentences go through this lookup as
        // well as keys.
        label->setText(LanguagesManager::Instance()->Name(text));
        // A reference, not a raw pointer: the toast may be gone before the tween completes.
        engine::Ref<engine::GameObject> ref(toast);
        auto destroyToast = [ref] {
            if (auto* obj = ref.get()) {
                engine::destroy(obj);
            }
        };
        auto& tweens = engine::tween::TweenManager::global();
        if (auto* rect = toast->getComponent<engine::ui::RectTransform>()) {
            // On the canvas the position to reach is 200 units above the pop-up root's
            // centre: the anchored position of a centre-anchored toast.
            engine::Ref<engine::ui::RectTransform> r(rect);
            // Both callbacks check the reference again on each use. z is only padding for the vec3
            // tween and is dropped when writing back.
            tweens
                .to([r] { return r ? glm::vec3(r->anchoredPosition, 0.0f) : glm::vec3(0.0f); },
                    [r](glm::vec3 p) {
                        if (auto* rt = r.get()) {
                            rt->anchoredPosition = {p.x, p.y};
                        }
                    },
                    {0.0f, 200.0f, 0.0f}, 1.0f)
                .onComplete(destroyToast);
        } else {
            engine::tween::localMoveTo(tweens, *toast->transform(), {0.0f, 200.0f, 0.0f}, 1.0f)
                .onComplete(destroyToast);
        }
    } catch (const std::exception& e) {
        engine::Log::error(std::string("ToastScript.show异常：") + e.what());
    }
}

}  // namespace arcroll
