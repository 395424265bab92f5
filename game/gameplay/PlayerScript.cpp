/*
 * Drives the ball down the track from the music clock and turns it by the player's drag. Waking
 * publishes the instance and builds the effects and skin under the ball's root; starting then
 * reads the level's camera and speed and the player's settings. While the level is in Gaming, each
 * frame turns drag into roll and sets the depth of ball and camera from the clock. Dying and
 * reviving only switch the level's state and the music, and the frame update reads that state to
 * hide, freeze or move the ball.
 */
#include "game/gameplay/PlayerScript.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/input/Input.h"
#include "engine/physics/Colliders.h"
#include "engine/platform/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"
#include "game/gameplay/GameLayer.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/NoteMath.h"

namespace arcroll {

namespace {
// A Ref reads as null once its object is destroyed, so nothing here has to reset it when the level
// goes.
engine::Ref<PlayerScript> s_instance;
}

PlayerScript* PlayerScript::Instance() {
    return s_instance.get();
}

float PlayerScript::roll() const {
    return transform()->localEulerZ();
}

// Replaces the whole local rotation, so a tilt about x or y would be lost.
void PlayerScript::setRoll(float degrees) {
    transform()->setLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)));
}

// Returns null when the template does not load, which playHit accepts. Effects go under the ball's
// root where there is one, so showBall hides and empties them with the ball.
engine::Ref<engine::render::ParticleSystem> PlayerScript::loadEffect(const char* name) {
    auto tpl = engine::Resources::load<engine::Template>(std::string("Prefabs/Effects/") + name);
    engine::Transform* parent = ballRoot.get() ? ballRoot.get() : transform();
    if (!tpl) {
        engine::Log::warning(std::string("PlayerScript: no effect ") + name);
        return nullptr;
    }
    engine::GameObject* obj = engine::instantiate(*tpl, parent);
    return obj ? obj->getComponentInChildren<engine::render::ParticleSystem>(true) : nullptr;
}

void PlayerScript::awake() {
    s_instance = this;
    hitBlock2 = loadEffect("hitBlock2");
    hitStar = loadEffect("hitStar");
    hitDiamond = loadEffect("hitDiamond");
    // The ball is put on the axis because its roll turns about that line; update keeps this x and
    // y and changes z alone.
    const glm::vec3 p = transform()->localPosition();
    transform()->setLocalPosition({0, 0, p.z});
    SetBall(0);
}

void PlayerScript::SetBall(int skindId) {
    if (skindId == 0)
        skindId = GameplayPorts::current().playerProgress().skinId();
    const std::string path = "Prefabs/Character/" + std::to_string(skindId);
    auto tpl = engine::Resources::load<engine::Template>(path);
    // Leaving before any field changes keeps the present skin on screen when the new one cannot
    // load.
    if (!tpl) {
        engine::Log::warning("PlayerScript.SetBall: no skin " + path);
        return;
    }
    engine::Transform* parent = ballRoot.get() ? ballRoot.get() : transform();
    engine::GameObject* skin = engine::instantiate(*tpl, parent);
    if (!skin)
        return;
    ballAnis.clear();
    engine::GameObject* body = skin->findChild("ball");
    if (body) {
        for (Rotation* r : body->getComponentsInChildren<Rotation>(true)) {
            // Held still here; update enables them in its next Gaming frame, also after a skin
            // change in play.
            r->setEnabled(false);
            ballAnis.emplace_back(r);
        }
    }
    ballBody = body ? body->transform() : nullptr;
    engine::GameObject* trail = skin->findChild("trail");
    ballTrail = trail ? trail->transform() : nullptr;
    trailOffZ = nullptr;
    if (trail && trail->child(1))
        trailOffZ = trail->child(1)->getComponentInChildren<engine::render::ParticleSystem>(true);
    // The old skin goes last, once the new one is built and the body and trail references point
    // into it.
    if (auto* old = obj_ball.get())
        engine::destroy(old);
    obj_ball = skin;
    showTrail(2);
}

void PlayerScript::showTrail(int stageTrail) {
    engine::Transform* trail = ballTrail.get();
    if (!trail || (stageTrail != 1 && stageTrail != 2))
        return;
    engine::GameObject* t0 = trail->gameObject()->child(0);
    engine::GameObject* t1 = trail->gameObject()->child(1);
    if (t0)
        t0->setActive(stageTrail == 1);
    if (t1)
        t1->setActive(stageTrail == 2);
}

void PlayerScript::start() {
    GameLayer* level = GameLayer::Instance();
    if (level)
        cameraTrans = level->cameraTrans;
    // Measured from this object, not from the ball's root, so the visual lead added to the root
    // below does not enter the offset; update adds it separately.
    if (auto* cam = cameraTrans.get())
        cameraOffset = cam->localPosition() - transform()->localPosition();
    const int speed = level ? level->songListData.speed : 24;
    julibeishu = NoteMath::trailFactor(speed);
    const IPlayerProgress& progress = GameplayPorts::current().playerProgress();
    // A stored sensitivity of 2.4 gives 2.4 / 1.2 = 2 degrees per pixel.
    dragScale_ = progress.sensitivity() / kDefaultSensitivity;
    visualLead_ = progress.visualOffset() * static_cast<float>(speed);
    // Only the visible root is shifted. This object, which carries the collider, stays at the
    // clock's depth, so the offset changes what is seen and not when things are touched.
    if (auto* root = ballRoot.get()) {
        glm::vec3 p = root->localPosition();
        p.z += visualLead_;
        root->setLocalPosition(p);
    }
}

bool PlayerScript::ballShown() const {
    const engine::Transform* root = ballRoot.get();
    return !root || root->gameObject()->activeSelf();
}

void PlayerScript::showBall(bool shown) {
    engine::Transform* root = ballRoot.get();
    // Acting only on a change lets update call this every frame without clearing the particles
    // again.
    if (!root || root->gameObject()->activeSelf() == shown)
        return;
    if (!shown) {
        for (engine::render::ParticleSystem* fx :
             root->gameObject()->getComponentsInChildren<engine::render::ParticleSystem>(true)) {
            fx->stop();
            fx->particles().clear();
        }
    }
    root->gameObject()->setActive(shown);
}

void PlayerScript::update() {
    GameLayer* level = GameLayer::Instance();
    // A run in Pause sits under the pause or the revive screen.
    showBall(!level || level->gameState != GameLayer::GameState::Pause);
    if (!level || level->gameState != GameLayer::GameState::Gaming)
        return;
    // A press only records where it landed, so touching down elsewhere does not turn the ball.
    // From a press at 300, a move to 320 gives 20 pixels, times dragScale_ in degrees.
    if (engine::input::Input::getPointerDown()) {
        before_x = engine::input::Input::pointerPosition().x;
    } else if (engine::input::Input::getPointer()) {
        const float x = engine::input::Input::pointerPosition().x;
        const float delta = before_x == -9999.0f ? 0.0f : x - before_x;
        // Recorded during a spiral too, though no turn is applied then; otherwise the drag made
        // meanwhile would arrive as one jump when the spiral ends.
        before_x = x;
        transform()->rotateZ(isInLuoXuan ? 0.0f : delta * dragScale_);
    }
    for (auto& a : ballAnis) {
        if (auto* r = a.get())
            r->setEnabled(true);
    }
    const glm::vec3 p = transform()->localPosition();
    // Depth is computed afresh from the clock, not added up per frame, so frame times cannot make
    // it drift from the music.
    const float z = level->musicPlayTime * level->getDistanceBeiShu();
    // The ball's trigger meets what it passed on its way forward; a clock that went
    // back (a revive's rewind, a snap to the music) moved it without passing anything.
    if (z < p.z) {
        if (auto* c = getComponent<engine::physics::ColliderComponent>())
            c->collider().restartPath();
    }
    transform()->setLocalPosition({p.x, p.y, z});
    if (auto* cam = cameraTrans.get()) {
        const glm::vec3 c = cam->localPosition();
        cam->setLocalPosition({c.x, c.y, z + cameraOffset.z + visualLead_});
    }
    // Done once, in the first Gaming frame, when start has already worked out julibeishu.
    if (isSetTrailZ) {
        if (auto* t = trailOffZ.get())
            t->zMultiplier = julibeishu;
        isSetTrailZ = false;
    }
}

// The Pause state makes update return early, so the ball stays at the depth where it died until
// relive.
void PlayerScript::die() {
    if (isDie)
        return;
    isDie = true;
    GameplayPorts& ports = GameplayPorts::current();
    ports.musicPlayer().pauseMusic();
    if (GameLayer* level = GameLayer::Instance())
        level->gameState = GameLayer::GameState::Pause;
    ports.gameLayers().showRelive();
}

void PlayerScript::relive() {
    isDie = false;
    GameplayPorts& ports = GameplayPorts::current();
    IMusicPlayer& music = ports.musicPlayer();
    music.resumeMusic();
    ports.gameHud().AddHp();
    GameLayer* level = GameLayer::Instance();
    if (level)
        level->comboCount = 0;
    // The rewind stops at the beginning of the song: a death at 10 s resumes at 7 s, one at 2 s
    // resumes at 0.
    double t = music.getTime();
    t = t >= 3.0 ? t - 3.0 : 0.0;
    music.setTime(t);
    if (level) {
        // The level clock is set from the rewound time before Gaming returns, so the next update
        // already places the ball at the earlier depth and restarts the collider's path.
        level->musicPlayTime = level->clockAt(t);
        level->gameState = GameLayer::GameState::Gaming;
    }
}

void PlayerScript::playHit(Hit which) {
    engine::render::ParticleSystem* fx = which == Hit::Block  ? hitBlock2.get()
                                         : which == Hit::Star ? hitStar.get()
                                                              : hitDiamond.get();
    if (fx)
        fx->play();
}

}  // namespace arcroll
