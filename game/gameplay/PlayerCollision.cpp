/*
 * Turns the ball's contacts with track elements into score, sounds, pickups, deaths and the spiral
 * ride. A trigger event enters through onContact, which finds the roll at the point of contact and
 * drops arches the ball did not meet, while onTouch uses the current roll; both lead to touch,
 * which picks the outcome by tag. For a spiral, touchSpiral fills the carry fields, and update
 * then turns the ball frame by frame and releases the spiral. Instance finds the component once
 * awake has run.
 */
#include "game/gameplay/PlayerCollision.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/scene/Time.h"
#include "engine/text/Numbers.h"
#include "game/gameplay/BlockScript.h"
#include "game/gameplay/GameLayer.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/LuoXuanArchScript.h"
#include "game/gameplay/MaterialColor.h"
#include "game/gameplay/NoteMath.h"
#include "game/gameplay/PlayerScript.h"
#include "game/gameplay/PoolManager.h"
#include "game/gameplay/SceneScript.h"

namespace arcroll {

namespace {
engine::Ref<PlayerCollision> s_instance;

engine::physics::ColliderComponent* colliderOf(engine::GameObject* obj) {
    return obj->getComponent<engine::physics::ColliderComponent>();
}
}  // namespace

PlayerCollision* PlayerCollision::Instance() {
    return s_instance.get();
}

void PlayerCollision::awake() {
    s_instance = this;
    // Leaves room for 1024 scored arch times before the list must allocate again during play.
    _timeLst.reserve(1024);
}

void PlayerCollision::start() {
    // The ball's trigger is the object's collider; its enter events are the contacts.
    if (auto* c = colliderOf(gameObject())) {
        // The handler keeps a Ref and checks it on each event instead of trusting a raw `this`.
        c->collider().onTriggerEnter = [self = engine::Ref<PlayerCollision>(this)](
                                           engine::physics::Collider& ball,
                                           engine::physics::Collider& other) {
            if (auto* me = self.get())
                me->onContact(ball, other);
        };
    }
}

// Takes the handler off, so the collider stops calling into a component that is going away.
void PlayerCollision::onDestroy() {
    if (auto* c = colliderOf(gameObject()))
        c->collider().onTriggerEnter = nullptr;
}

float PlayerCollision::currentRoll() {
    PlayerScript* ball = PlayerScript::Instance();
    return ball ? ball->roll() : transform()->localEulerZ();
}

int PlayerCollision::GetCollisionLevel(const BlockScript& block) {
    return NoteMath::collisionLevel(currentRoll(), block.songData);
}

float PlayerCollision::rollAt(const engine::physics::Collider& self, const glm::vec3& centre) {
    // The trigger sits off the ball's axis and turns with the roll, so the angle of
    // the place where it touched tells the roll the ball had there.
    const glm::vec2 offset(self.center.x, self.center.y);
    // A trigger on the axis has no direction of its own, so its position says nothing about the
    // roll.
    if (glm::dot(offset, offset) < 1e-6f)
        return currentRoll();
    engine::Transform* up = transform()->parent();
    const glm::vec3 p = up ? glm::vec3(up->worldToLocalMatrix() * glm::vec4(centre, 1.0f)) : centre;
    // The roll is the contact's angle minus the trigger's angle at roll 0, both in the parent's
    // space. With offset (0, -1) and a contact at (1, 0) this is 0 - (-90) = 90 degrees.
    float roll = glm::degrees(std::atan2(p.y, p.x) - std::atan2(offset.y, offset.x));
    roll = std::fmod(roll, 360.0f);
    // fmod keeps the sign, so -90 has to be lifted to 270.
    return roll < 0.0f ? roll + 360.0f : roll;
}

void PlayerCollision::onContact(engine::physics::Collider& self, engine::physics::Collider& other) {
    auto* obj = static_cast<engine::GameObject*>(other.userData);
    if (!obj || obj->isDestroyed())
        return;
    // The touch counts as it was where the ball's way first met the element, not
    // where the frame happened to leave the ball.
    const float roll = rollAt(self, self.contactCentre());
    // An arch at level 0 returns before touch, so its collider stays enabled and the arch stays in
    // play.
    if (obj->compareTag("Arch")) {
        BlockScript* b = obj->getComponent<BlockScript>();
        if (!b || NoteMath::collisionLevel(roll, b->songData) <= 0)
            return;
    }
    touch(obj, roll);
}

// Skips the level filter of onContact, so an arch touched this way can reach AddScore with level
// 0.
void PlayerCollision::onTouch(engine::GameObject* touched) {
    touch(touched, currentRoll());
}

void PlayerCollision::touch(engine::GameObject* touched, float roll) {
    if (!touched || touched->isDestroyed())
        return;
    // Switched off before anything else, so the same element does not report a second contact
    // while it is being handled.
    if (auto* c = colliderOf(touched))
        c->setEnabled(false);
    GameplayPorts& ports = GameplayPorts::current();
    IMusicPlayer& music = ports.musicPlayer();
    IGameHud& hud = ports.gameHud();
    GameLayer* level = GameLayer::Instance();
    PlayerScript* ball = PlayerScript::Instance();
    PoolManager& pools = PoolManager::Instance();

    if (touched->compareTag("Arch")) {
        BlockScript* b = touched->getComponent<BlockScript>();
        if (!b)
            return;
        // Once a true arch has scored, other arches with the same time are ignored, so brushing a
        // decoy of that note afterwards does not kill the ball. The comparison is exact and relies
        // on arches of one note carrying an identical time.
        if (std::find(_timeLst.begin(), _timeLst.end(), b->time) != _timeLst.end())
            return;
        music.vibrate(0);
        b->isCollision = true;
        if (b->isTrueBlock) {
            // A decoy hit is not recorded here; it ends in die and HpDie instead.
            _timeLst.push_back(b->time);
            const int level_ = NoteMath::collisionLevel(roll, b->songData);
            collisionLevel = level_;
            if (level)
                level->AddScore(level_);
        } else {
            if (ball)
                ball->die();
            hud.HpDie();
        }
        if (b->isKey)
            hud.AddKey();
        if (ball)
            ball->playHit(PlayerScript::Hit::Block);
        // Released last, because `b` is read up to this point and belongs to the object going back
        // to the pool.
        pools.Release(touched);
    } else if (touched->compareTag("Obstacle")) {
        music.vibrate(0);
        pools.Release(touched);
        hud.HpDie();
        if (ball)
            ball->die();
    } else if (touched->compareTag("Star")) {
        music.vibrate(0);
        music.playSound("star1");
        // The tagged object is a child; the pooled object is its parent, whose name holds the
        // star's number. The name is read before the release, and one that is not a number counts
        // as 0.
        engine::GameObject* root = touched->parent();
        const int number = root ? engine::text::parseInt(root->name()).value_or(0) : 0;
        pools.Release(root);
        if (level)
            level->getStarCount += 1;
        if (ball)
            ball->playHit(PlayerScript::Hit::Star);
        hud.getStar(number);
    } else if (touched->compareTag("Diamond")) {
        music.vibrate(0);
        music.playSound("diamond");
        engine::GameObject* root = touched->parent();
        if (root) {
            // The key flag sits on the parent's BlockScript, so it too is read before the release.
            if (BlockScript* b = root->getComponent<BlockScript>(); b && b->isKey)
                hud.AddKey();
        }
        pools.Release(root);
        if (level)
            level->getDiamondCount += 1;
        if (ball)
            ball->playHit(PlayerScript::Hit::Diamond);
    } else if (touched->compareTag("ChangeColor")) {
        music.vibrate(0);
        if (BlockScript* b = touched->getComponent<BlockScript>()) {
            MaterialColorManager::setColor(b->color.r, b->color.g, b->color.b, b->color.a);
        }
        if (SceneScript* scene = SceneScript::Instance())
            scene->changeColorEff();
        pools.Release(touched);
    } else if (touched->compareTag("LuoXuanArch")) {
        // The spiral is not released here, since it has to stay for the ride; update does that
        // later.
        if (BlockScript* b = touched->getComponent<BlockScript>())
            touchSpiral(*b);
    }
}

void PlayerCollision::touchSpiral(BlockScript& b) {
    GameplayPorts& ports = GameplayPorts::current();
    // A spiral scores the top level whatever the roll, with no call to collisionLevel.
    if (GameLayer* level = GameLayer::Instance())
        level->AddScore(3);
    PlayerScript* ball = PlayerScript::Instance();
    if (ball)
        ball->isInLuoXuan = true;
    if (b.isKey)
        ports.gameHud().AddKey();
    b.isCollision = true;

    // With time 10, p1 "12", pos 0 and size 1, the ride lasts 2 seconds and turns the ball from
    // 180 to -180.
    const NoteMath::SpiralCarry carry = NoteMath::spiralCarry(b.songData);
    const float d = carry.duration;
    if (ball)
        ball->setRoll(carry.startRoll);
    carryFrom_ = carry.startRoll;
    carryTo_ = carry.targetRoll;
    carryDuration_ = d;
    carryElapsed_ = 0.0f;
    // Without a positive duration update has nothing to carry, so the ball is put at the target
    // roll straight away.
    carryLeft_ = d > 0.0f ? d : 0.0f;
    if (d <= 0.0f && ball)
        ball->setRoll(carry.targetRoll);

    if (auto* shader = b.getComponent<LuoXuanArchScript>()) {
        shader->durTime = d;
        shader->timer = 0.0f;
        shader->isStart = true;
    }
    ports.musicPlayer().vibrate(static_cast<int>(d * 1000.0f));
    spiralObj_ = b.gameObject();
    // The release falls slightly before the end of the ride: a 2 second ride lets go after 1.96
    // seconds. A duration of 0 still counts as pending and is released once time advances.
    spiralReleaseIn_ = d * 0.98f;
}

void PlayerCollision::update() {
    const float dt = engine::Time::deltaTime();
    if (carryLeft_ > 0.0f) {
        carryElapsed_ += dt;
        carryLeft_ = carryDuration_ - carryElapsed_;
        // Capped at 1 so that a long last frame ends on the target instead of past it. Halfway
        // through a turn from 180 to -180 the roll is 0.
        const float t = carryDuration_ > 0.0f ? std::min(1.0f, carryElapsed_ / carryDuration_) : 1.0f;
        if (PlayerScript* ball = PlayerScript::Instance())
            ball->setRoll(carryFrom_ + (carryTo_ - carryFrom_) * t);
    }
    // A negative value means no release is pending, so crossing below zero runs the block a single
    // time per spiral.
    if (spiralReleaseIn_ >= 0.0f) {
        spiralReleaseIn_ -= dt;
        if (spiralReleaseIn_ < 0.0f) {
            // The flag drops with the release, while the carry above may still turn the ball for
            // the last 2 percent.
            if (PlayerScript* ball = PlayerScript::Instance())
                ball->isInLuoXuan = false;
            PoolManager::Instance().Release(spiralObj_.get());
            // Forgets the object once it is back in the pool, where it may be handed out for
            // another element.
            spiralObj_ = nullptr;
        }
    }
}

}  // namespace arcroll
