/*
 * Finds a scene's circle and effects by their paths below its object and registers itself as the
 * current instance. awake hides the circle and start shows it again, so it is inactive between the
 * two calls.
 */
#include "game/gameplay/SceneScript.h"

namespace arcroll {

namespace {
engine::Ref<SceneScript> s_instance;

engine::render::ParticleSystem* effectAt(engine::GameObject* root, const char* path) {
    // A path with no object yields null, so a scene may lack an effect.
    engine::GameObject* obj = root->findChild(path);
    return obj ? obj->getComponentInChildren<engine::render::ParticleSystem>(true) : nullptr;
}
}  // namespace

SceneScript* SceneScript::Instance() {
    return s_instance.get();
}

void SceneScript::awake() {
    s_instance = this;
    effChangeScene = effectAt(gameObject(), "Scene_Common/Eff_Change");
    engine::GameObject* circle = gameObject()->findChild("Scene_Cicle");
    scene_Circle = circle ? circle->transform() : nullptr;
    eff_changeColorCircle = effectAt(gameObject(), "Scene_Cicle/eff_changeColor");
    if (circle)
        circle->setActive(false);
}

void SceneScript::start() {
    if (auto* c = scene_Circle.get())
        c->gameObject()->setActive(true);
}

void SceneScript::changeColorEff() {
    if (auto* fx = eff_changeColorCircle.get())
        fx->play();
}

}  // namespace arcroll
