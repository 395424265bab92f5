#pragma once

#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenTarget.h"

// Owns and drives every tween. The frame loop calls update() once per frame in
// its tween stage. Tween objects come from a pool and go back to it when
// killed, so a running tween costs no allocation per frame; creating one only
// allocates while the pool grows or when a callback is too big for
// std::function's inline storage.
//
// Tweens update in creation order. A start value is read from the getter when
// the tween starts (after its delay) and kept for restarts. Callbacks may
// create, kill or restart any tween, including the one being updated: a killed
// tween is never updated again, and one created during update() first moves on
// the next update. Everything runs on the main thread; handles must not
// outlive their manager.
//
// A manager is driven by at most one Engine at a time, in its Tweens stage.
// The global manager attaches itself to the running Engine whenever it is
// asked for, so the game's tweens move without the program wiring anything.
namespace engine {
class Engine;
}

namespace engine::tween {

namespace detail {
struct TweenData;
}

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager the frame loop drives; attached to the running Engine (if any) on every call.
    static TweenManager& global();

    // Runs update() in `engine`'s Tweens stage with the frame's scaled and unscaled seconds. Attaching
    // again to the same engine keeps the one hook; another engine takes over. Returns the stage token.
    std::uint64_t attach(Engine& engine);
    // Stops being driven (also done by the destructor).
    void detach();
    // True while `engine` drives this manager.
    bool attachedTo(const Engine& engine) const;

    // Advances every playing tween by the frame's scaled or unscaled seconds.
    void update(float scaledDt, float unscaledDt);

    // Tweens a float from its current value (read by `get` at start) to `end`.
    Tween to(std::function<float()> get, std::function<void(float)> set, float end, float duration);
    // Tweens a vector from its current value to `end`.
    Tween to(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, const glm::vec3& end,
             float duration);
    // Moves a point along a Catmull-Rom curve from its current value through `waypoints`,
    // at constant speed; `resolution` straight pieces per segment measure the curve.
    Tween path(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
               std::span<const glm::vec3> waypoints, float duration, int resolution = 10);
    // Fades a float such as an alpha; the same as to() under the name the screens use.
    Tween fade(std::function<float()> get, std::function<void(float)> set, float end, float duration);
    // An empty sequence, to be filled before its first update.
    Sequence sequence();

    // Transform tweens; each has `target` as its owner.
    Tween scale(TweenTarget& target, const glm::vec3& end, float duration);
    Tween scale(TweenTarget& target, float uniformEnd, float duration);
    Tween move(TweenTarget& target, const glm::vec3& end, float duration);
    Tween localMove(TweenTarget& target, const glm::vec3& end, float duration);
    // Moves one axis (0 = x, 1 = y, 2 = z) of the local position, leaving the others free.
    Tween localMoveAxis(TweenTarget& target, int axis, float end, float duration);
    // Turns the local Euler angles (degrees) to `endDegrees`, each angle linearly.
    Tween rotate(TweenTarget& target, const glm::vec3& endDegrees, float duration,
                 RotateMode mode = RotateMode::Fast);
    // A vector tween of Euler angles in degrees, turning as `mode` says.
    Tween rotate(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                 const glm::vec3& endDegrees, float duration, RotateMode mode = RotateMode::Fast);
    Tween path(TweenTarget& target, std::span<const glm::vec3> waypoints, float duration,
               int resolution = 10);
    Tween localPath(TweenTarget& target, std::span<const glm::vec3> waypoints, float duration,
                    int resolution = 10);

    // Kills every tween owned by `owner` (a tween inside a sequence stops writing; the sequence goes on).
    void killOwner(const void* owner);
    // Kills every tween.
    void killAll();
    // Number of live tweens, those inside sequences included.
    std::size_t liveCount() const;
    // Makes room for `count` live tweens so that creating them does not grow the pool.
    void reserve(std::size_t count);

private:
    template <typename>
    friend class TweenControls;
    friend class Tween;
    friend class Sequence;
    struct Busy;

    detail::TweenData* find(TweenId id) const;
    TweenId create(int kind);
    void release(std::uint32_t index);
    void releaseNow(std::uint32_t index);
    void drainPending();
    void restartTween(detail::TweenData& t);
    void completeTween(detail::TweenData& t);
    void killTween(detail::TweenData& t);
    // Stops a nested tween (and everything inside it) from writing, keeping its timing.
    void silence(detail::TweenData& t);
    void addChild(TweenId sequence, TweenId child, double at, bool isJoin);
    void addCallback(TweenId sequence, std::function<void()> callback, double at);
    void extend(TweenId sequence, double seconds);

    // Moves `t` to `position` on its timeline (delay excluded, loops included).
    void seek(detail::TweenData& t, double position);
    // Writes the value at `position`.
    void renderLoop(detail::TweenData& t, double position);
    // Puts a started tween back to its start values.
    void rewind(detail::TweenData& t);
    void driveChildren(detail::TweenData& seq, double time);
    void finish(detail::TweenData& t);

    std::vector<std::unique_ptr<detail::TweenData>> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> active_;   // top-level tweens in creation order
    std::vector<TweenId> snapshot_;       // the tweens one update() walks
    std::vector<std::uint32_t> pending_;  // killed while callbacks were running
    int busy_ = 0;
    // The engine whose hook drives this manager; the hook owns the flag, so it expires with the engine.
    Engine* engine_ = nullptr;
    std::uint64_t stageToken_ = 0;
    std::weak_ptr<void> hookAlive_;
};

}  // namespace engine::tween
