#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Color.h"
#include "engine/scene/Component.h"

// Small components that animate a level's dressing.
namespace arcroll {

// Ramps a material float from minValue to maxValue (or back) over durTime seconds.
class ShaderParamControl : public engine::Component {
public:
    bool isSmallToBig = true;
    std::string paramName;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float durTime = 1.0f;
    float curValue = 0.0f;
    bool isStart = false;
    std::function<void()> callback;
    bool isTrail = false;

    // Starts the ramp again from its first bound; `callback` runs when it stops.
    void start(std::function<void()> callback_);
    // The material being driven (null before the first frame or without a renderer).
    engine::render::Material* material() const { return material_.get(); }

protected:
    void start() override;
    void update() override;

private:
    std::shared_ptr<engine::render::Material> material_;
};

// Sets the scene's fog on its first frame.
class SceneFogColor : public engine::Component {
public:
    engine::Color color;
    bool on = true;
    float density = 0.01f;  // exp2 fog: how quickly the track ahead fades into the colour

protected:
    void start() override;
};

// Pushes the particles of its effect along the track while the run plays.
class ParticleControl : public engine::Component {
public:
    engine::Ref<engine::render::ParticleSystem> effect;

protected:
    void awake() override;
    void update() override;
};

// Feeds the spiral's shader with how far the ball has travelled through it: the strip's
// material and those of its pieces below it (the band the ball rides on).
class LuoXuanArchScript : public engine::Component {
public:
    std::shared_ptr<engine::render::Material> material;
    std::string paramName = "_BallZ";
    float durTime = 0.0f;
    float timer = 0.0f;
    bool isStart = false;

protected:
    void awake() override;
    void update() override;

private:
    std::vector<std::shared_ptr<engine::render::Material>> pieces_;
};

}  // namespace arcroll
