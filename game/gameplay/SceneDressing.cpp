/*
 * Writes shader floats, fog settings and particle positions from component callbacks. The two
 * material drivers look up their materials once, in start or awake, and then write to them in
 * update only while their isStart flag is set. Fog is written a single time, and particles move
 * only while the level is in its Gaming state.
 */
#include "game/gameplay/SceneDressing.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Time.h"
#include "game/gameplay/GameLayer.h"
#include "game/gameplay/PlayerScript.h"

namespace arcroll {

void ShaderParamControl::start() {
    engine::render::Renderer* r = nullptr;
    if (isTrail) {
        r = getComponent<engine::render::TrailRenderer>();
    } else {
        r = getComponent<engine::render::MeshRenderer>();
    }
    material_ = r ? r->materials().front() : nullptr;
    curValue = minValue;
}

void ShaderParamControl::start(std::function<void()> callback_) {
    callback = std::move(callback_);
    isStart = true;
    curValue = isSmallToBig ? minValue : maxValue;
}

void ShaderParamControl::update() {
    if (!isStart)
        return;
    // The step is the range's share for this frame: from 0 to 2 over 4 seconds, a 0.1 second frame
    // moves curValue by 0.05.
    const float step = engine::Time::deltaTime() * (maxValue - minValue) / durTime;
    bool done = false;
    if (isSmallToBig) {
        curValue += step;
        done = curValue >= maxValue;
    } else {
        curValue -= step;
        done = curValue <= minValue;
    }
    if (material_)
        material_->setFloat(paramName, curValue);
    if (done) {
        isStart = false;
        if (callback)
            callback();
    }
}

void SceneFogColor::start() {
    auto& s = engine::render::RenderSettings::current();
    s.fog = on;
    s.fogColor = color;
    s.fogDensity = density;
}

void ParticleControl::awake() {
    // An effect assigned beforehand is kept; the object's own is only the fallback.
    if (!effect)
        effect = getComponent<engine::render::ParticleSystem>();
}

void ParticleControl::update() {
    GameLayer* level = GameLayer::Instance();
    if (!level || level->gameState != GameLayer::GameState::Gaming)
        return;
    if (auto* fx = effect.get()) {
        for (auto& p : fx->particles())
            p.position.z += 0.05f;
    }
}

void LuoXuanArchScript::awake() {
    auto* r = getComponent<engine::render::MeshRenderer>();
    material = r ? r->materials().front() : nullptr;
    pieces_.clear();
    // Only direct children are searched, and those without a renderer or a material are skipped,
    // so front() is never called on an empty list here.
    for (std::size_t i = 0; i < gameObject()->childCount(); ++i) {
        auto* piece = gameObject()->child(i)->getComponent<engine::render::MeshRenderer>();
        if (piece && !piece->materials().empty())
            pieces_.push_back(piece->materials().front());
    }
}

void LuoXuanArchScript::update() {
    if (!isStart)
        return;
    timer += engine::Time::deltaTime();
    // The frame that reaches durTime still writes the ball's z below; the next one returns early.
    // With durTime at 0 a start therefore lasts one frame.
    if (timer >= durTime)
        isStart = false;
    PlayerScript* ball = PlayerScript::Instance();
    if (!ball)
        return;
    const float z = ball->transform()->position().z;
    if (material)
        material->setFloat(paramName, z);
    for (const auto& m : pieces_)
        m->setFloat(paramName, z);
}

}  // namespace arcroll
