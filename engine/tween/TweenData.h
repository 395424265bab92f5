#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/tween/CatmullRom.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

// Internal to engine/tween: one pooled tween. reset() clears it for reuse and
// keeps the storage of its vectors, so a reused slot does not allocate again.
namespace engine::tween::detail {

enum class Kind : std::uint8_t { Float, Vec3, Path, Sequence };

// One element of a sequence's timeline: a tween, or a callback (id.generation 0).
struct Child {
    TweenId id;
    double start = 0.0;
    std::function<void()> callback;
    std::int8_t state = -1;  // where the timeline was last: -1 before, 0 inside, 1 after
};

struct TweenData {
    std::uint32_t index = 0;  // slot in the manager; fixed for the life of the object
    std::uint32_t generation = 1;
    std::uint32_t epoch = 0;  // bumped by restart, complete and kill, so callers notice them
    bool alive = false;
    bool nested = false;       // driven by a sequence, not by update()
    bool ownerKilled = false;  // nested tween whose owner went away: keep timing, stop writing
    Kind kind = Kind::Float;
    const void* owner = nullptr;

    Ease ease = kDefaultEase;
    float delay = 0.0f;
    double duration = 0.0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool autoKill = true;
    bool relative = false;
    bool playing = true;

    double delayElapsed = 0.0;
    double position = 0.0;
    bool started = false;
    bool completed = false;
    bool completing = false;  // complete() is running: a callback asking again is ignored

    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    float fromFloat = 0.0f;
    float toFloat = 0.0f;

    std::function<glm::vec3()> getVec;
    std::function<void(glm::vec3)> setVec;
    glm::vec3 fromVec{0.0f};
    glm::vec3 toVec{0.0f};
    bool shortestAngles = false;  // a Fast rotation: the end is moved to the near side when it starts

    std::vector<glm::vec3> waypoints;  // the path's points after the start value
    int resolution = 10;
    CatmullRomPath path;

    std::vector<Child> children;
    double lastStart = 0.0;   // start time of the element added last (for join)
    double childTime = -1.0;  // timeline time the children were last driven to; -1 is before everything

    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    std::function<bool()> link;  // false once the animated object is gone

    // Length of all loops; infinite for endless loops.
    double total() const {
        return loops < 0 ? std::numeric_limits<double>::infinity() : duration * static_cast<double>(loops);
    }
    // Time this tween takes inside a sequence: delay plus its loops (an endless
    // tween put into a sequence plays once there).
    double span() const { return delay + duration * static_cast<double>(loops < 0 ? 1 : loops); }

    void reset() {
        ++generation;
        if (generation == 0) {
            generation = 1;
        }
        ++epoch;
        alive = nested = ownerKilled = false;
        kind = Kind::Float;
        owner = nullptr;
        ease = kDefaultEase;
        delay = 0.0f;
        duration = 0.0;
        loops = 1;
        loopType = LoopType::Restart;
        unscaled = relative = false;
        autoKill = playing = true;
        delayElapsed = position = 0.0;
        started = completed = completing = false;
        getFloat = nullptr;
        setFloat = nullptr;
        fromFloat = toFloat = 0.0f;
        getVec = nullptr;
        setVec = nullptr;
        fromVec = toVec = glm::vec3(0.0f);
        shortestAngles = false;
        waypoints.clear();
        resolution = 10;
        path.build({}, 1);
        children.clear();
        lastStart = 0.0;
        childTime = -1.0;
        onStart = nullptr;
        onUpdate = nullptr;
        onComplete = nullptr;
        link = nullptr;
    }
};

}  // namespace engine::tween::detail
