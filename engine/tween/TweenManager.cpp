/*
 * Owns the pooled tweens and advances them once per frame. The creating functions fill a slot and
 * return a handle; update then waits out the delay and calls seek, which either writes a value or
 * drives a sequence's children, each of which is sought in turn, and finish closes a tween that
 * reached its end. User callbacks run in the middle of this and may kill, restart or create
 * tweens. Two things keep that in order: Busy postpones the freeing of slots, and a changed
 * `epoch` tells a caller to stop working on that tween.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/scene/Time.h"
#include "engine/tween/TweenData.h"

// Timeline model: a tween's position runs from 0 to total() (delay apart);
// within a loop the local time maps to a progress in [0, 1], reversed on the
// backward loops of a yoyo, then through the ease. A sequence drives its
// children to the eased time of its own timeline: forwards in the order they
// were added, backwards in reverse, so that when children tween the same value
// the earliest one's start value wins on a rewind.
namespace engine::tween {

using detail::Child;
using detail::Kind;
using detail::TweenData;

namespace {

// A frame that spans more loops of a sequence than this skips the oldest ones.
constexpr long kMaxLoopsPerSeek = 64;

// The exact end belongs to the last loop, not to one after it: with duration 2 and 3 loops,
// position 5 is loop 2, and position 6 gives 3, cut back to 2.
long loopIndex(const TweenData& t, double position) {
    if (t.duration <= 0.0) {
        return 0;
    }
    long k = static_cast<long>(std::floor(position / t.duration));
    if (t.loops >= 0) {
        k = std::min<long>(k, t.loops - 1);
    }
    return std::max<long>(k, 0);
}

// Loops count from 0, so the odd ones run backwards.
bool backwardsLoop(const TweenData& t, long k) {
    return t.loopType == LoopType::Yoyo && k % 2 == 1;
}

// Progress in [0, 1] at `position`, before easing.
float linearProgress(const TweenData& t, double position) {
    // A tween without length is at its end at once; this also avoids dividing by zero.
    if (t.duration <= 0.0) {
        return 1.0f;
    }
    const long k = loopIndex(t, position);
    // For a yoyo of duration 2 at position 3.5, k is 1, the local time 1.5 and p 0.75, which the
    // backward loop turns into 0.25.
    const double local = std::clamp(position - static_cast<double>(k) * t.duration, 0.0, t.duration);
    const float p = static_cast<float>(local / t.duration);
    return backwardsLoop(t, k) ? 1.0f - p : p;
}

}  // namespace

// Callbacks run while this is alive; tweens killed meanwhile are freed when the last one ends.
struct TweenManager::Busy {
    // A counter rather than a flag, because guards nest: killTween opens its own inside update.
    explicit Busy(TweenManager& m) : manager(m) { ++manager.busy_; }
    ~Busy() {
        // Only the outermost guard frees slots; an inner one would reset data that the calls
        // around it still use.
        if (--manager.busy_ == 0) {
            manager.drainPending();
        }
    }
    TweenManager& manager;
};

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() {
    // The engine's hook holds this manager's address, so it has to go first.
    detach();
}

TweenManager& TweenManager::global() {
    // Never destroyed: process-wide objects may still hold handles while statics are torn down.
    static TweenManager* manager = new TweenManager();
    // Checked on each call, so the manager moves to the new engine when the current one changes.
    if (Engine* engine = Engine::current(); engine && !manager->attachedTo(*engine)) {
        manager->attach(*engine);
    }
    return *manager;
}

std::uint64_t TweenManager::attach(Engine& engine) {
    if (attachedTo(engine)) {
        return stageToken_;
    }
    detach();
    // After this function returns, the hook's closure is the only owner of this flag. When the
    // engine drops the hook, hookAlive_ expires, which tells the manager that engine_ must no
    // longer be used.
    auto alive = std::make_shared<bool>(true);
    hookAlive_ = alive;
    engine_ = &engine;
    stageToken_ = engine.addStage(FrameStage::Tweens,
                                  [this, alive] { update(Time::deltaTime(), Time::unscaledDeltaTime()); });
    return stageToken_;
}

void TweenManager::detach() {
    // A live hook means its engine is still alive: the engine owns the hook.
    if (engine_ && !hookAlive_.expired()) {
        engine_->removeStage(stageToken_);
    }
    engine_ = nullptr;
    stageToken_ = 0;
    hookAlive_.reset();
}

bool TweenManager::attachedTo(const Engine& engine) const {
    // The address alone is not enough: a new engine may be created where a destroyed one was.
    return engine_ == &engine && !hookAlive_.expired();
}

TweenData* TweenManager::find(TweenId id) const {
    if (id.generation == 0 || id.index >= slots_.size()) {
        return nullptr;
    }
    TweenData* t = slots_[id.index].get();
    // Reusing a slot raises its generation, so a handle with generation 1 no longer matches once
    // the slot is at 2. A killed tween whose slot is not yet freed is also hidden, by `alive`.
    return t->alive && t->generation == id.generation ? t : nullptr;
}

// Takes a freed slot before adding one. Slots are held by pointer, so a TweenData keeps its
// address when slots_ grows, and references to it last through callbacks that create tweens.
TweenId TweenManager::create(int kind) {
    std::uint32_t index = 0;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(std::make_unique<TweenData>());
        slots_.back()->index = index;
    }
    TweenData& t = *slots_[index];
    t.alive = true;
    t.kind = static_cast<Kind>(kind);
    if (t.kind == Kind::Sequence) {
        // The default OutQuad would distort the timing of everything on the timeline.
        t.ease = Ease::Linear;
    }
    // A tween created during an update is not in that update's snapshot, so it first moves in the
    // next one.
    active_.push_back(index);
    return TweenId{index, t.generation};
}

// Adds slots until `count` are free, whatever number is in use.
void TweenManager::reserve(std::size_t count) {
    while (free_.size() < count) {
        const auto index = static_cast<std::uint32_t>(slots_.size());
        free_.push_back(index);
        slots_.push_back(std::make_unique<TweenData>());
        slots_.back()->index = index;
    }
    // Room for each slot in each list, so moving tweens between lists does not allocate until more
    // slots are added.
    const std::size_t all = slots_.size();
    active_.reserve(all);
    snapshot_.reserve(all);
    pending_.reserve(all);
    free_.reserve(all);
}

void TweenManager::release(std::uint32_t index) {
    if (busy_ > 0) {
        pending_.push_back(index);
    } else {
        releaseNow(index);
    }
}

void TweenManager::releaseNow(std::uint32_t index) {
    const auto it = std::find(active_.begin(), active_.end(), index);
    // A nested tween is not found here, because addChild already took it off the list. The erase
    // keeps the others in order, and with them the order of updates.
    if (it != active_.end()) {
        active_.erase(it);
    }
    // Raises the generation, which turns the remaining handles inactive.
    slots_[index]->reset();
    free_.push_back(index);
}

void TweenManager::drainPending() {
    // releaseNow never runs callbacks, so the list cannot grow while it drains.
    for (std::uint32_t index : pending_) {
        releaseNow(index);
    }
    pending_.clear();
}

// Marks the tween and its descendants dead at once, without calling onComplete; their slots are
// reset later.
void TweenManager::killTween(TweenData& t) {
    if (!t.alive) {
        return;
    }
    // Makes release() only queue the slot, so the child list below stays readable and callers
    // further up can still check `alive` and `epoch`.
    Busy busy(*this);
    t.alive = false;
    ++t.epoch;
    for (const Child& c : t.children) {
        if (TweenData* child = find(c.id)) {
            killTween(*child);
        }
    }
    release(t.index);
}

// Writes the eased value for a position without changing the position. `p` can leave [0, 1] with
// Back and Elastic. For a relative tween from 10 by 5 the end is 15, so p = 0.5 writes 12.5.
void TweenManager::renderLoop(TweenData& t, double position) {
    const float p = evaluate(t.ease, linearProgress(t, position));
    if (!t.ownerKilled) {
        switch (t.kind) {
            case Kind::Float:
                if (t.setFloat) {
                    const float end = t.relative ? t.fromFloat + t.toFloat : t.toFloat;
                    t.setFloat(t.fromFloat + (end - t.fromFloat) * p);
                }
                break;
            case Kind::Vec3:
                if (t.setVec) {
                    const glm::vec3 end = t.relative ? t.fromVec + t.toVec : t.toVec;
                    t.setVec(t.fromVec + (end - t.fromVec) * p);
                }
                break;
            case Kind::Path:
                if (t.setVec) {
                    // The path clamps its argument, so an overshooting ease stops at the curve's
                    // ends.
                    t.setVec(t.path.at(p));
                }
                break;
            case Kind::Sequence:
                break;
        }
    }
}

// Moves a tween to a position counted over all its loops, without the delay, and calls onUpdate.
// The first call also fixes the start values. Callers must check `alive` and `epoch` afterwards,
// because setters and callbacks run inside.
void TweenManager::seek(TweenData& t, double position) {
    const std::uint32_t epoch = t.epoch;
    const double previous = t.position;
    if (!t.started) {
        // Start values are read now, not at creation, so a delayed or appended tween begins from
        // what earlier tweens left behind.
        t.started = true;
        switch (t.kind) {
            case Kind::Float:
                t.fromFloat = t.getFloat ? t.getFloat() : 0.0f;
                break;
            case Kind::Vec3:
                t.fromVec = t.getVec ? t.getVec() : glm::vec3(0.0f);
                if (t.shortestAngles) {
                    const glm::vec3 end = t.relative ? t.fromVec + t.toVec : t.toVec;
                    for (int axis = 0; axis < 3; ++axis) {
                        // Brings the turn into the range -180 to 180. From 350 to 10 the
                        // difference is -340; adding 360 gives 20, so the tween runs from 350 to
                        // 370 instead of turning back almost a full circle.
                        float delta = std::fmod(end[axis] - t.fromVec[axis], 360.0f);
                        if (delta > 180.0f) {
                            delta -= 360.0f;
                        } else if (delta < -180.0f) {
                            delta += 360.0f;
                        }
                        t.toVec[axis] = t.fromVec[axis] + delta;
                    }
                    // The end is absolute now; left set, the flag would make renderLoop add the
                    // start value again.
                    t.relative = false;
                }
                break;
            case Kind::Path: {
                t.fromVec = t.getVec ? t.getVec() : glm::vec3(0.0f);
                // Done once per tween, as `started` stays set over a restart; the curve would
                // otherwise gain another point each time.
                t.waypoints.insert(t.waypoints.begin(), t.fromVec);
                t.path.build(t.waypoints, t.resolution);
                break;
            }
            case Kind::Sequence:
                break;
        }
        if (t.onStart) {
            t.onStart();
            // onStart may have killed or restarted the tween, and going on would overwrite the new
            // state.
            if (!t.alive || t.epoch != epoch) {
                return;
            }
        }
    }
    // Stored before anything is written, so callbacks that ask for elapsed() get the new time.
    t.position = position;
    const auto interrupted = [&] { return !t.alive || t.epoch != epoch; };
    if (t.kind != Kind::Sequence) {
        renderLoop(t, position);
    } else if (t.duration <= 0.0) {
        // All elements of a sequence without length sit at time 0, so one drive there passes them
        // all.
        driveChildren(t, 0.0);
    } else {
        if (position >= previous) {
            // Close every loop boundary passed on the way: finish the loop, and
            // rewind before a loop that starts over from the beginning.
            long k = loopIndex(t, previous);
            const long last = loopIndex(t, position);
            // Going from loop 0 to loop 100, the work begins at loop 36.
            k = std::max(k, last - kMaxLoopsPerSeek);
            for (; k < last; ++k) {
                const bool back = backwardsLoop(t, k);
                // A forward loop ends at the full duration and a backward one at 0, so elements
                // near the boundary are not skipped by a long frame.
                driveChildren(t, back ? 0.0 : t.duration);
                if (interrupted()) {
                    return;
                }
                // Going to -1 puts elements at time 0 back to "before", so their callbacks can
                // fire in the next loop. A forward yoyo loop is left out, because the next loop
                // runs back from its end.
                if (back || t.loopType == LoopType::Restart) {
                    driveChildren(t, -1.0);
                }
            }
        }
        driveChildren(t, static_cast<double>(evaluate(t.ease, linearProgress(t, position))) * t.duration);
    }
    if (!interrupted() && t.onUpdate) {
        t.onUpdate();
    }
}

// Brings each element to `time` on the timeline, where -1 is before everything. The direction
// comes from comparing with the time of the last drive.
void TweenManager::driveChildren(TweenData& seq, double time) {
    const std::uint32_t epoch = seq.epoch;
    const double previous = seq.childTime;
    const bool forward = time >= previous;
    // Set before callbacks run, so a restart made from one of them rewinds from the time reached
    // here.
    seq.childTime = time;
    const std::size_t n = seq.children.size();
    for (std::size_t step = 0; step < n; ++step) {
        const std::size_t i = forward ? step : n - 1 - step;
        // The reference stays valid through callbacks because a started sequence takes no new
        // elements.
        Child& c = seq.children[i];
        if (c.id.generation == 0) {
            // A callback has no inside: it is before or after. With a start of 1.0, moving from
            // 0.9 to 1.1 fires it, and moving back only arms it again.
            const std::int8_t state = time < c.start ? -1 : 1;
            const bool fire = forward && c.state == -1 && state == 1;
            c.state = state;
            if (fire && c.callback) {
                c.callback();
            }
        } else if (TweenData* child = find(c.id)) {
            if (child->link && !child->ownerKilled && !child->link()) {
                // Silenced rather than killed, so the rest of the timeline keeps its timing.
                silence(*child);
            }
            const double span = child->span();
            const std::int8_t state = time < c.start ? -1 : (time < c.start + span ? 0 : 1);
            const double local = std::clamp(time - c.start, 0.0, span);
            const double before = std::clamp(previous - c.start, 0.0, span);
            // Skips children the move does not affect, so a finished one stops writing and a later
            // one can have the value to itself. The state is compared too, because the local time
            // of a child without length does not change.
            if (state == c.state && local == before) {
                continue;
            }
            c.state = state;
            // For a child at 2 with delay 0.5 and duration 1, time 2.3 gives -0.2, still waiting,
            // and time 3 gives 0.5.
            const double own = local - child->delay;
            if (state == -1) {
                rewind(*child);
            } else if (own >= 0.0 || child->started) {
                seek(*child, std::max(own, 0.0));
            }
            if (!child->alive) {
                // killed by its own callback; the sequence goes on without it
            } else if (state == 1 && forward && !child->completed) {
                // Set only when moving forwards, so onComplete fires once per pass; it still fires
                // for a silenced child.
                child->completed = true;
                if (child->onComplete) {
                    child->onComplete();
                }
            } else if (state != 1) {
                // Lets onComplete fire again in the next loop.
                child->completed = false;
            }
        }
        if (!seq.alive || seq.epoch != epoch) {
            return;
        }
    }
}

// The flags are set before the callback, so onComplete sees a completed tween and may restart it.
// A restart changes the epoch, which prevents the automatic kill below.
void TweenManager::finish(TweenData& t) {
    const std::uint32_t epoch = t.epoch;
    t.completed = true;
    t.playing = false;
    if (t.onComplete) {
        t.onComplete();
    }
    if (t.alive && t.epoch == epoch && t.autoKill) {
        killTween(t);
    }
}

void TweenManager::rewind(TweenData& t) {
    // Nothing has been written yet, and the start values are still unread.
    if (!t.started) {
        return;
    }
    if (t.kind == Kind::Sequence) {
        // Runs the children backwards, returning each started one to its start value and arming
        // the callbacks again.
        driveChildren(t, -1.0);
    } else {
        renderLoop(t, 0.0);
    }
    t.position = 0.0;
}

void TweenManager::restartTween(TweenData& t) {
    Busy busy(*this);
    // Raised first, so a seek of this tween still running further up the stack stops when control
    // returns to it.
    ++t.epoch;
    rewind(t);
    // A setter called during the rewind may have killed the tween.
    if (!t.alive) {
        return;
    }
    // `started` is left alone: the new run uses the start values of the first one, and does not
    // call onStart again.
    t.position = 0.0;
    t.delayElapsed = 0.0;
    t.completed = false;
    t.playing = true;
}

void TweenManager::completeTween(TweenData& t) {
    // An endless tween has no end to jump to, and a nested one is moved only by its sequence.
    if (!t.alive || t.completed || t.completing || t.loops < 0 || t.nested) {
        return;
    }
    Busy busy(*this);
    const std::uint32_t epoch = t.epoch;
    t.completing = true;
    t.delayElapsed = t.delay;
    // The end of all loops, so a yoyo with two loops finishes on its start value.
    seek(t, t.total());
    t.completing = false;
    if (t.alive && t.epoch == epoch) {
        finish(t);
    }
}

void TweenManager::update(float scaledDt, float unscaledDt) {
    if (busy_ > 0) {
        return;  // called from inside a tween callback: the frame's update is already running
    }
    Busy busy(*this);
    // Callbacks can add to active_ while the loop runs, so it walks a copy of the ids instead.
    snapshot_.clear();
    for (std::uint32_t index : active_) {
        snapshot_.push_back(TweenId{index, slots_[index]->generation});
    }
    for (const TweenId id : snapshot_) {
        TweenData* t = find(id);
        // An earlier callback in this update may have killed the tween or put it into a sequence.
        if (!t || t->nested) {
            continue;
        }
        // Comes before the playing check, so paused and kept tweens are also freed once their
        // object is gone.
        if (t->link && !t->link()) {
            killTween(*t);
            continue;
        }
        if (!t->playing || t->completed) {
            continue;
        }
        double dt = std::max(0.0f, t->unscaled ? unscaledDt : scaledDt);
        // A tween not yet started goes on even with no time passed, so without a delay it reads
        // its start value on its first update.
        if (dt <= 0.0 && t->started) {
            continue;  // a paused clock changes nothing
        }
        if (t->delayElapsed < t->delay) {
            t->delayElapsed += dt;
            if (t->delayElapsed < t->delay) {
                continue;
            }
            // Time beyond the delay goes to the tween: with delay 0.5, 0.4 waited and a step of
            // 0.25, it starts 0.15 in.
            dt = t->delayElapsed - t->delay;
            t->delayElapsed = t->delay;
        }
        const double total = t->total();
        // The total of an endless tween is infinite, so the step is not cut.
        const double position = std::min(t->position + dt, total);
        const std::uint32_t epoch = t->epoch;
        seek(*t, position);
        if (!t->alive || t->epoch != epoch) {
            continue;
        }
        if (position >= total) {
            finish(*t);
        } else if (t->loops < 0 && t->duration > 0.0 && t->position > 2048.0 * t->duration) {
            // Endless loops: drop whole pairs of loops so the position keeps its precision.
            t->position = std::fmod(t->position, 2.0 * t->duration);
        }
    }
}

// Only stores the functions; the getter is first called when the tween starts. A negative duration
// counts as 0, and the tween then jumps to its end on its first update.
Tween TweenManager::to(std::function<float()> get, std::function<void(float)> set, float end,
                       float duration) {
    const TweenId id = create(static_cast<int>(Kind::Float));
    TweenData& t = *slots_[id.index];
    t.getFloat = std::move(get);
    t.setFloat = std::move(set);
    t.toFloat = end;
    t.duration = std::max(0.0f, duration);
    return Tween(this, id);
}

Tween TweenManager::to(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                       const glm::vec3& end, float duration) {
    const TweenId id = create(static_cast<int>(Kind::Vec3));
    TweenData& t = *slots_[id.index];
    t.getVec = std::move(get);
    t.setVec = std::move(set);
    t.toVec = end;
    t.duration = std::max(0.0f, duration);
    return Tween(this, id);
}

Tween TweenManager::path(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                         std::span<const glm::vec3> waypoints, float duration, int resolution) {
    const TweenId id = create(static_cast<int>(Kind::Path));
    TweenData& t = *slots_[id.index];
    t.getVec = std::move(get);
    t.setVec = std::move(set);
    // Copied, so the caller's points may go away. The curve is built at the start, when its first
    // point is known.
    t.waypoints.assign(waypoints.begin(), waypoints.end());
    t.resolution = std::max(1, resolution);
    t.duration = std::max(0.0f, duration);
    return Tween(this, id);
}

Tween TweenManager::fade(std::function<float()> get, std::function<void(float)> set, float end,
                         float duration) {
    return to(std::move(get), std::move(set), end, duration);
}

Sequence TweenManager::sequence() {
    return Sequence(this, create(static_cast<int>(Kind::Sequence)));
}

// The closures hold the bare address and no link is set, so the tween must be killed before the
// target goes away. killOwner needs this same TweenTarget address, which can differ from that of a
// derived object with several bases.
Tween TweenManager::scale(TweenTarget& target, const glm::vec3& end, float duration) {
    TweenTarget* p = &target;
    return to([p] { return p->tweenLocalScale(); }, [p](glm::vec3 v) { p->setTweenLocalScale(v); }, end,
              duration)
        .setOwner(p);
}

Tween TweenManager::scale(TweenTarget& target, float uniformEnd, float duration) {
    return scale(target, glm::vec3(uniformEnd), duration);
}

Tween TweenManager::move(TweenTarget& target, const glm::vec3& end, float duration) {
    TweenTarget* p = &target;
    return to([p] { return p->tweenPosition(); }, [p](glm::vec3 v) { p->setTweenPosition(v); }, end, duration)
        .setOwner(p);
}

Tween TweenManager::localMove(TweenTarget& target, const glm::vec3& end, float duration) {
    TweenTarget* p = &target;
    return to([p] { return p->tweenLocalPosition(); }, [p](glm::vec3 v) { p->setTweenLocalPosition(v); }, end,
              duration)
        .setOwner(p);
}

Tween TweenManager::localMoveAxis(TweenTarget& target, int axis, float end, float duration) {
    TweenTarget* p = &target;
    const int a = std::clamp(axis, 0, 2);
    return to([p, a] { return p->tweenLocalPosition()[a]; },
              [p, a](float v) {
                  // Read again at each write, so the other axes keep changes made meanwhile.
                  glm::vec3 pos = p->tweenLocalPosition();
                  pos[a] = v;
                  p->setTweenLocalPosition(pos);
              },
              end, duration)
        .setOwner(p);
}

Tween TweenManager::rotate(TweenTarget& target, const glm::vec3& endDegrees, float duration,
                           RotateMode mode) {
    TweenTarget* p = &target;
    return rotate([p] { return p->tweenLocalEulerAngles(); },
                  [p](glm::vec3 v) { p->setTweenLocalEulerAngles(v); }, endDegrees, duration, mode)
        .setOwner(p);
}

Tween TweenManager::rotate(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                           const glm::vec3& endDegrees, float duration, RotateMode mode) {
    Tween tween = to(std::move(get), std::move(set), endDegrees, duration);
    // The tween cannot have started yet, so the flag is in place before seek works out the end
    // angles.
    slots_[tween.id().index]->shortestAngles = mode == RotateMode::Fast;
    return tween;
}

Tween TweenManager::path(TweenTarget& target, std::span<const glm::vec3> waypoints, float duration,
                         int resolution) {
    TweenTarget* p = &target;
    return path([p] { return p->tweenPosition(); }, [p](glm::vec3 v) { p->setTweenPosition(v); }, waypoints,
                duration, resolution)
        .setOwner(p);
}

Tween TweenManager::localPath(TweenTarget& target, std::span<const glm::vec3> waypoints, float duration,
                              int resolution) {
    TweenTarget* p = &target;
    return path([p] { return p->tweenLocalPosition(); }, [p](glm::vec3 v) { p->setTweenLocalPosition(v); },
                waypoints, duration, resolution)
        .setOwner(p);
}

// A negative `at` means the end of the timeline, and with `isJoin` it is ignored. Refused calls
// change nothing, so the child stays an independent tween.
void TweenManager::addChild(TweenId sequence, TweenId child, double at, bool isJoin) {
    TweenData* s = find(sequence);
    TweenData* c = find(child);
    // Only a sequence that has not started and is not itself inside another one takes
    // new elements; that also rules out cycles.
    if (!s || !c || s == c || s->kind != Kind::Sequence || s->started || s->nested || c->nested ||
        c->started) {
        return;
    }
    c->nested = true;
    if (c->loops < 0) {
        c->loops = 1;  // a sequence cannot wait for an endless tween
    }
    // Off the active list, the child is advanced only by its sequence.
    const auto it = std::find(active_.begin(), active_.end(), child.index);
    if (it != active_.end()) {
        active_.erase(it);
    }
    // Appending A (1 s), joining B (2 s) and appending C gives starts 0, 0 and 2: C waits for the
    // longest element, not for the last one added.
    const double start = isJoin ? s->lastStart : (at < 0.0 ? s->duration : at);
    Child entry;
    entry.id = child;
    entry.start = start;
    s->children.push_back(std::move(entry));
    s->lastStart = start;
    // Inserting past the end leaves a gap that counts towards the duration.
    s->duration = std::max(s->duration, start + c->span());
}

void TweenManager::addCallback(TweenId sequence, std::function<void()> callback, double at) {
    TweenData* s = find(sequence);
    if (!s || s->kind != Kind::Sequence || s->started) {
        return;
    }
    // The id keeps generation 0, which is how driveChildren recognises a callback.
    Child entry;
    entry.start = at < 0.0 ? s->duration : at;
    entry.callback = std::move(callback);
    // A join after this starts at the callback's time.
    s->lastStart = entry.start;
    s->duration = std::max(s->duration, entry.start);
    s->children.push_back(std::move(entry));
}

void TweenManager::extend(TweenId sequence, double seconds) {
    TweenData* s = find(sequence);
    if (!s || s->kind != Kind::Sequence || s->started) {
        return;
    }
    // A join after an interval starts together with it: from duration 2, adding 1 s leaves
    // lastStart at 2 and the duration at 3.
    s->lastStart = s->duration;
    s->duration += std::max(0.0, seconds);
}

void TweenManager::killOwner(const void* owner) {
    // Tweens without an owner hold null, so a null argument would otherwise match them all.
    if (!owner) {
        return;
    }
    Busy busy(*this);
    for (const auto& slot : slots_) {
        TweenData& t = *slot;
        if (!t.alive || t.owner != owner) {
            continue;
        }
        if (t.nested) {
            // Killing only the sequence's part would not suit its other elements, so the tween
            // keeps its place and stops writing.
            silence(t);
        } else {
            killTween(t);
        }
    }
}

// Reaches down through nested sequences, and lasts until the slot is reset for reuse.
void TweenManager::silence(TweenData& t) {
    t.ownerKilled = true;
    for (const Child& c : t.children) {
        if (TweenData* child = find(c.id)) {
            silence(*child);
        }
    }
}

void TweenManager::killAll() {
    Busy busy(*this);
    for (const auto& slot : slots_) {
        // Nested tweens are killed through their sequence.
        if (slot->alive && !slot->nested) {
            killTween(*slot);
        }
    }
}

// Counts nested tweens too, but not killed ones whose slots are still waiting to be freed.
std::size_t TweenManager::liveCount() const {
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return s->alive; }));
}

}  // namespace engine::tween
