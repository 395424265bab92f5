#pragma once

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"

namespace arcroll {

// The root behaviour of a scene dressing, with its colour-change burst.
class SceneScript : public engine::Component {
public:
    engine::Ref<engine::render::ParticleSystem> effChangeScene;
    engine::Ref<engine::Transform> scene_Circle;
    engine::Ref<engine::render::ParticleSystem> eff_changeColorCircle;

    // The scene dressing of the running level; null when none.
    static SceneScript* Instance();
    // Plays the colour-change burst.
    void changeColorEff();

protected:
    void awake() override;
    void start() override;
};

}  // namespace arcroll
