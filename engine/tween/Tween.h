#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

// Handles to tweens owned by a TweenManager. A handle is a small value: copy it
// freely. Once its tween is killed (or completed with auto-kill on, the
// default) the handle reads as inactive and every call on it does nothing, so
// a screen may keep a handle to a tween that has long finished.
namespace engine::tween {

class TweenManager;

// How a tween with more than one loop starts its next loop.
enum class LoopType {
    Restart,  // jump back to the start
    Yoyo,     // play backwards, then forwards again
};

// How a rotation tween turns to its end angles.
enum class RotateMode {
    Fast,       // each angle the short way round (at most 180 degrees)
    Beyond360,  // each angle exactly from start to end value, whole turns included
};

// Identifies one tween in its manager; generation 0 is no tween.
struct TweenId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

// Settings and controls common to tweens and sequences. Settings take effect
// when given before the tween's first update; loops, ease and callbacks may
// also be changed later.
template <typename Self>
class TweenControls {
public:
    // The curve applied to the tween's progress (default OutQuad).
    Self& setEase(Ease ease);
    // Seconds to wait before starting, once; restart() waits again.
    Self& setDelay(float seconds);
    // Plays `count` times; -1 loops for ever.
    Self& setLoops(int count, LoopType type = LoopType::Restart);
    // True: driven by unscaled time (runs while the game is paused by a time scale of 0).
    Self& setUpdate(bool unscaled);
    // False: kept after completing, so restart() can play it again (default true).
    Self& setAutoKill(bool autoKill);
    // The object the tween animates; TweenManager::killOwner(owner) kills it.
    Self& setOwner(const void* owner);
    // Ties the tween to an object's life: once `alive` returns false the tween is
    // killed at its next update (inside a sequence it stops writing instead).
    Self& setLink(std::function<bool()> alive);
    // Called once when the tween first starts (after its delay).
    Self& onStart(std::function<void()> callback);
    // Called after every update that changed the tween's value.
    Self& onUpdate(std::function<void()> callback);
    // Called when the last loop ends; not called for a tween that is killed.
    Self& onComplete(std::function<void()> callback);

    // Resumes a paused tween.
    void play();
    // Stops advancing until play() or restart().
    void pause();
    // Rewinds to the start values and plays again from the beginning, delay included.
    void restart();
    // Stops the tween where it is and frees it; with `complete`, first jumps to its end (firing onComplete).
    void kill(bool complete = false);
    // Jumps to the end and fires onComplete (then frees the tween unless auto-kill is off).
    void complete();

    // True until the tween is killed.
    bool isActive() const;
    // True while it advances (active, not paused, not complete).
    bool isPlaying() const;
    // True once the last loop has ended.
    bool isComplete() const;
    // One loop's length in seconds, delay excluded.
    float duration() const;
    // Seconds played so far over all loops, delay excluded.
    float elapsed() const;

    TweenId id() const { return id_; }

protected:
    TweenControls() = default;
    TweenControls(TweenManager* manager, TweenId id) : manager_(manager), id_(id) {}
    Self& self() { return static_cast<Self&>(*this); }

    TweenManager* manager_ = nullptr;
    TweenId id_;
};

// A single tween of a value.
class Tween : public TweenControls<Tween> {
public:
    Tween() = default;
    // The end value is added to the start value instead of replacing it.
    Tween& setRelative(bool relative = true);

private:
    friend class TweenManager;
    friend class Sequence;
    Tween(TweenManager* manager, TweenId id) : TweenControls(manager, id) {}
};

// A timeline of tweens, intervals and callbacks, itself a tween. Build it
// before its first update: a tween put into a sequence belongs to the sequence
// from then on (it is no longer updated on its own, and is killed with it).
// Configure a tween (duration, delay, loops) before adding it: its place on the
// timeline is fixed when it is added; from then on the sequence's clock (scaled
// or unscaled, paused or playing) is the tween's, and an endless tween plays once. Callbacks fire when the
// timeline passes their time going forwards, once per loop.
class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;
    // Adds `tween` at the end of the timeline.
    Sequence& append(Tween tween);
    // Adds a whole sequence at the end of the timeline.
    Sequence& append(Sequence sequence);
    // Adds `tween` at the start time of the element added last, so both play together.
    Sequence& join(Tween tween);
    // Adds `tween` starting at `time` seconds into the timeline.
    Sequence& insert(float time, Tween tween);
    // Adds an empty stretch of `seconds` at the end.
    Sequence& appendInterval(float seconds);
    // Adds a callback at the end of the timeline.
    Sequence& appendCallback(std::function<void()> callback);
    // Adds a callback at `time` seconds into the timeline.
    Sequence& insertCallback(float time, std::function<void()> callback);

    // This sequence as a plain handle.
    operator Tween() const { return Tween(manager_, id_); }

private:
    friend class TweenManager;
    Sequence(TweenManager* manager, TweenId id) : TweenControls(manager, id) {}
};

extern template class TweenControls<Tween>;
extern template class TweenControls<Sequence>;

}  // namespace engine::tween
