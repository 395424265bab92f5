/*
 * Drives one track element from spawn to release against the music clock. init() places it along
 * z, shapes it by note type and attaches its pooled key and arrow; update() then runs step(),
 * which moves or shrinks the element, tests for a touch once the note's time has come, and
 * releases it when it is over. Live behaviours share one registry that awake() joins and
 * onDestroy() leaves. A release or a touch can end the element's use in the middle of step(), so
 * little may follow either without a check.
 */
#include "game/gameplay/BlockScript.h"

#include <cmath>
#include <exception>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Colliders.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Time.h"
#include "game/gameplay/GameLayer.h"
#include "game/gameplay/GameplayPorts.h"
#include "game/gameplay/NoteMath.h"
#include "game/gameplay/PlayerCollision.h"
#include "game/gameplay/PoolManager.h"

namespace arcroll {

namespace {
// The list is a function-local static, so it is constructed on first use and does not depend on
// the initialisation order of other globals.
std::vector<BlockScript*>& registry() {
    static std::vector<BlockScript*> list;
    return list;
}
}  // namespace

const std::vector<BlockScript*>& BlockScript::all() {
    return registry();
}

void BlockScript::reserveAll(std::size_t count) {
    registry().reserve(count);
}

void BlockScript::awake() {
    static std::uint64_t serial = 0;
    // Serials start at 1, so 0 means awake() has not run. The index is read before push_back, when
    // the list's size equals the slot this pointer is about to get.
    spawnSerial_ = ++serial;
    allIndex_ = registry().size();
    registry().push_back(this);
}

void BlockScript::onDestroy() {
    auto& list = registry();
    // Swap-and-pop removal: nothing is shifted, but order is lost. With [A, B, C], removing A puts
    // C in slot 0, sets C's index to 0 and drops the last slot. Without the index update C could
    // not find itself later. The guard skips a behaviour that is not at its recorded slot, and for
    // the last entry the swap is a harmless self-assignment.
    if (allIndex_ < list.size() && list[allIndex_] == this) {
        list[allIndex_] = list.back();
        list[allIndex_]->allIndex_ = allIndex_;
        list.pop_back();
    }
}

float currentSpeed() {
    GameLayer* level = GameLayer::Instance();
    return level ? level->getDistanceBeiShu() : 24.0f;
}

namespace {
float clock() {
    GameLayer* level = GameLayer::Instance();
    return level ? level->musicPlayTime : 0.0f;
}

glm::quat rollOf(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}

// A pooled element comes back with its colliders as its last touch left them.
// Walked by hand: collecting them into a list would allocate on every spawn.
void enableColliders(engine::GameObject* obj) {
    if (auto* c = obj->getComponent<engine::physics::ColliderComponent>())
        c->setEnabled(true);
    for (std::size_t i = 0; i < obj->childCount(); ++i) {
        if (engine::GameObject* child = obj->child(i))
            enableColliders(child);
    }
}

// Returns null when the pool yields no object; init() then leaves its reference empty, so the
// element simply goes without that attachment.
engine::GameObject* attach(const char* pool, engine::GameObject* parent) {
    engine::GameObject* obj = PoolManager::Instance().CreatePref(pool);
    if (!obj)
        return nullptr;
    obj->setParent(parent, false);
    obj->setActive(true);
    return obj;
}
}  // namespace

void BlockScript::init(const NodeData& songData_, const engine::Color& color_, bool isArrow_,
                       bool isTrueBlock_, bool isKey_) {
    songData = songData_;
    color = color_;
    isArrow = isArrow_;
    isTrueBlock = isTrueBlock_;
    isKey = isKey_;
    time = songData.time;
    isCollision = false;
    try {
        engine::GameObject* self = gameObject();
        engine::Transform* tr = transform();
        enableColliders(self);
        if (isKey_) {
            // Running init() again keeps an attachment that is still wanted and sends an unwanted
            // one back to its pool, so an element never holds two keys. The arrow below follows
            // the same rule.
            if (!_keyObj) {
                if (engine::GameObject* key = attach("Key", self)) {
                    key->transform()->setLocalPosition(glm::vec3(0.0f));
                    key->transform()->setLocalRotation(glm::quat(1, 0, 0, 0));
                    _keyObj = key;
                }
            }
        } else if (_keyObj) {
            PoolManager::Instance().Release(_keyObj.get());
            _keyObj = nullptr;
        }
        if (isArrow_) {
            if (!_arrowObj) {
                if (engine::GameObject* arrow = attach("Arrow", self)) {
                    arrow->transform()->setLocalPosition(glm::vec3(0, 3, 0));
                    arrow->transform()->setLocalRotation(rollOf(180));
                    arrow->transform()->setLocalScale(glm::vec3(0.9f));
                    _arrowObj = arrow;
                }
            }
        } else if (_arrowObj) {
            PoolManager::Instance().Release(_arrowObj.get());
            _arrowObj = nullptr;
        }

        // Distance is time multiplied by speed: at 24 units per second a note at 10 s stands at z
        // = 240.
        const float z = songData.time * currentSpeed();
        // Looked up before the switch because setArchWidth() reaches the mesh through this
        // reference; with it empty, the width would be recorded but no mesh rebuilt.
        drawMeshArch = getComponent<DrawMeshArch>();
        meshCreator = getComponent<Ring3DMeshCreator>();
        switch (songData.type) {
            case BlockType::Normal:
                setArchWidth(songData.size);
                tr->setLocalRotation(rollOf(songData.pos));
                tr->setLocalPosition({0, 0, z});
                setArchColor();
                break;
            case BlockType::Move:
                setArchWidth(songData.size);
                curPos = songData.pos;
                // Without a readable end angle the end equals the start, and step() then leaves
                // the arch where it is.
                endPos = NoteMath::number(songData.moveAB).value_or(songData.pos);
                tr->setLocalPosition({0, 0, z});
                tr->setLocalRotation(rollOf(curPos));
                setArchColor();
                break;
            case BlockType::ChangeColor:
                tr->setLocalRotation(glm::quat(1, 0, 0, 0));
                tr->setLocalPosition({0, 0, z});
                break;
            case BlockType::Star:
            case BlockType::Diamond:
                if (engine::GameObject* first = self->child(0)) {
                    if (auto* r = first->getComponent<engine::render::MeshRenderer>()) {
                        r->material().setFloat("_isRotate", 0);
                    }
                    // The child's own position is kept before the lift so that
                    // releaseAttachments() can restore it; otherwise each reuse of the pooled
                    // instance would raise it another 1.6.
                    liftedChildRest_ = first->transform()->localPosition();
                    lifted_ = true;
                    first->transform()->setLocalPosition(liftedChildRest_ + glm::vec3(0, 1.6f, 0));
                }
                tr->setLocalRotation(rollOf(songData.pos));
                tr->setLocalPosition({0, 0, z});
                break;
            case BlockType::ShrinkArch:
                // Starts at the width in p1 and narrows to size in step(). If p1 is not a number
                // it starts at size and has nothing left to shrink.
                setArchWidth(NoteMath::number(songData.p1).value_or(songData.size));
                tr->setLocalRotation(rollOf(songData.pos));
                tr->setLocalPosition({0, 0, z});
                setArchColor();
                break;
            case BlockType::SpiralArch:
                if (auto* m = meshCreator.get()) {
                    RingData rd;
                    // Here size counts turns, and its sign gives the direction: -1.5 becomes a 540
                    // degree sweep with Positive false.
                    rd.AngleArea = std::abs(songData.size * 360.0f);
                    rd.StartAngle = songData.pos;
                    // p1 is the end time, so the length covers the time between: from 10 s to 12 s
                    // at speed 24 is 48 units. An unreadable p1 falls back to the start time and
                    // gives length 0.
                    rd.TotalLenth = (NoteMath::number(songData.p1).value_or(songData.time) - songData.time) *
                                    currentSpeed();
                    rd.RingLenth = 0.5f;
                    rd.Positive = songData.size > 0;
                    m->SetRingData(rd);
                }
                tr->setLocalPosition({0, 0, z});
                break;
            case BlockType::Tunnel:
                tr->setLocalPosition({0, 0, z});
                tr->setLocalScale({1, 1,
                                   (NoteMath::number(songData.p1).value_or(songData.time) - songData.time) *
                                       currentSpeed()});
                break;
        }
    } catch (const std::exception& e) {
        engine::Log::error(std::string("BlockScript.init ") + e.what());
    }
}

void BlockScript::setArchWidth(float width) {
    drawnWidth_ = width;
    if (auto* arch = drawMeshArch.get()) {
        arch->size = width;
        arch->refreshMesh();
    }
}

void BlockScript::setArchColor() {
    auto* r = getComponent<engine::render::MeshRenderer>();
    if (!r)
        return;
    engine::render::Material& m = r->material();
    const engine::Color old = m.getColor("_Color");
    // Takes over the note's red, green and blue but keeps the material's own alpha.
    m.setColor("_Color", engine::Color(color.r, color.g, color.b, old.a));
}

void BlockScript::releaseAttachments() {
    if (_keyObj)
        PoolManager::Instance().Release(_keyObj.get());
    if (_arrowObj)
        PoolManager::Instance().Release(_arrowObj.get());
    _keyObj = nullptr;
    _arrowObj = nullptr;
    // The lift is relative, so it is undone before the instance is reused.
    if (lifted_) {
        if (engine::GameObject* first = gameObject()->child(0))
            first->transform()->setLocalPosition(liftedChildRest_);
        lifted_ = false;
    }
}

void BlockScript::update() {
    try {
        step();
    } catch (const std::exception& e) {
        engine::Log::error(std::string("BlockScript.Update") + e.what());
    }
}

void BlockScript::step() {
    const float dt = engine::Time::deltaTime();
    const float now = clock();
    const BlockType type = songData.type;
    if (type == BlockType::Move && curPos != endPos) {
        // Remaining angle over remaining time, so the arch arrives as its note is due: 60 degrees
        // left with 2 s to go and a 0.02 s frame gives 0.6 degrees. The sign is dropped because p1
        // picks the direction below.
        const float stepSize = std::abs(dt * (curPos - endPos) / (time - now));
        if (songData.p1 == "1") {
            curPos -= stepSize;
            // The negated comparison also catches NaN, which 0 / 0 yields when dt is zero at the
            // exact note time, and an infinite step; both end on endPos.
            if (!(curPos > endPos))
                curPos = endPos;
        } else if (songData.p1 == "-1") {
            curPos += stepSize;
            if (!(curPos < endPos))
                curPos = endPos;
        }
        transform()->setLocalRotation(rollOf(curPos));
    }
    if (type == BlockType::ShrinkArch) {
        if (now < time && drawnWidth_ > songData.size) {
            // Same scheme as the move: 120 wide, shrinking to 60 with 1 s left, loses 1.2 in a
            // 0.02 s frame. Testing now < time first keeps the divisor above zero, and the branch
            // below sets the exact final width.
            setArchWidth(drawnWidth_ - dt * (drawnWidth_ - songData.size) / (time - now));
        } else if (now >= time && drawnWidth_ != songData.size) {
            setArchWidth(songData.size);
        }
    }

    // Touches, misses and releases wait while the music is not playing; the moving and shrinking
    // above do not.
    if (!GameplayPorts::current().musicPlayer().isPlaying())
        return;

    if (type != BlockType::Tunnel && !isCollision && now >= time) {
        PlayerCollision* ball = PlayerCollision::Instance();
        if (ball && ball->GetCollisionLevel(*this) > 0) {
            // The reference empties if this behaviour is destroyed during onTouch(), which is how
            // the check below knows whether members may still be read.
            engine::Ref<BlockScript> self(this);
            ball->onTouch(gameObject());
            // A touch may have sent the element back to its pool.
            if (!self)
                return;
        }
    }

    switch (type) {
        case BlockType::Normal:
        case BlockType::Move:
        case BlockType::ShrinkArch:
            // The 0.2 s is the grace for a late touch: a note at 10 s is judged on the first frame
            // past 10.2 s. The miss is reported before the release because it depends on this
            // element's flags.
            if (now - time > 0.2f) {
                if (isTrueBlock && !isCollision)
                    GameplayPorts::current().gameHud().miss();
                PoolManager::Instance().Release(gameObject());
            }
            break;
        case BlockType::ChangeColor:
        case BlockType::Star:
        case BlockType::Diamond:
            if (now - time > 2.0f)
                PoolManager::Instance().Release(gameObject());
            break;
        case BlockType::SpiralArch:
        case BlockType::Tunnel:
            // Long pieces are timed from their end in p1, not their start, so they stay until 2 s
            // after the end has passed.
            if (now - NoteMath::number(songData.p1).value_or(time) > 2.0f)
                PoolManager::Instance().Release(gameObject());
            break;
    }
}

}  // namespace arcroll
