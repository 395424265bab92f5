/*
 * Forwards calls on the small handles to the tween data held by the manager. The shared controls
 * look the tween up by id on each call; settings are then written straight into its data, while
 * restarting, completing and killing go through the manager because they can run callbacks or free
 * the slot. The Sequence builders only pass ids and times on, and the manager decides whether the
 * sequence still takes new elements.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <utility>

#include "engine/tween/TweenData.h"
#include "engine/tween/TweenManager.h"

namespace engine::tween {

// Every call looks its tween up first: a handle to a killed tween does nothing.
#define ARCROLL_TWEEN_OR_RETURN(value)                               \
    detail::TweenData* t = manager_ ? manager_->find(id_) : nullptr; \
    if (!t) {                                                        \
        return value;                                                \
    }

template <typename Self>
Self& TweenControls<Self>::setEase(Ease ease) {
    ARCROLL_TWEEN_OR_RETURN(self());
    t->ease = ease;
    return self();
}

template <typename Self>
Self& TweenControls<Self>::setDelay(float seconds) {
    ARCROLL_TWEEN_OR_RETURN(self());
    // `started` is set only when the delay has run out, so a waiting tween can still have its
    // delay changed.
    if (!t->started) {
        t->delay = std::max(0.0f, seconds);
    }
    return self();
}

template <typename Self>
Self& TweenControls<Self>::setLoops(int count, LoopType type) {
    ARCROLL_TWEEN_OR_RETURN(self());
    // Any negative count means endless and 0 becomes 1.
    t->loops = count < 0 ? -1 : std::max(1, count);
    t->loopType = type;
    return self();
}

template <typename Self>
Self& TweenControls<Self>::setUpdate(bool unscaled) {
    ARCROLL_TWEEN_OR_RETURN(self());
    t->unscaled = unscaled;
    return self();
}

template <typename Self>
Self& TweenControls<Self>::setAutoKill(bool autoKill) {
    ARCROLL_TWEEN_OR_RETURN(self());
    // Read at the moment of completion: turning it on afterwards does not free a tween that has
    // already completed.
    t->autoKill = autoKill;
    return self();
}

template <typename Self>
Self& TweenControls<Self>::setOwner(const void* owner) {
    ARCROLL_TWEEN_OR_RETURN(self());
    // Only compared as an address by killOwner.
    t->owner = owner;
    return self();
}

template <typename Self>
Self& TweenControls<Self>::setLink(std::function<bool()> alive) {
    ARCROLL_TWEEN_OR_RETURN(self());
    // An empty function means no link. For a tween outside a sequence it is asked at each update,
    // even while paused.
    t->link = std::move(alive);
    return self();
}

template <typename Self>
Self& TweenControls<Self>::onStart(std::function<void()> callback) {
    ARCROLL_TWEEN_OR_RETURN(self());
    // restart() leaves `started` set, so this does not fire a second time.
    t->onStart = std::move(callback);
    return self();
}

template <typename Self>
Self& TweenControls<Self>::onUpdate(std::function<void()> callback) {
    ARCROLL_TWEEN_OR_RETURN(self());
    t->onUpdate = std::move(callback);
    return self();
}

template <typename Self>
Self& TweenControls<Self>::onComplete(std::function<void()> callback) {
    ARCROLL_TWEEN_OR_RETURN(self());
    t->onComplete = std::move(callback);
    return self();
}

template <typename Self>
void TweenControls<Self>::play() {
    ARCROLL_TWEEN_OR_RETURN();
    // A completed tween needs restart(); play() leaves it as it is.
    if (!t->completed) {
        t->playing = true;
    }
}

template <typename Self>
void TweenControls<Self>::pause() {
    ARCROLL_TWEEN_OR_RETURN();
    // Has no effect on the timing of a tween inside a sequence, which follows the sequence's
    // clock.
    t->playing = false;
}

template <typename Self>
void TweenControls<Self>::restart() {
    ARCROLL_TWEEN_OR_RETURN();
    // The sequence decides the position of a nested tween.
    if (!t->nested) {
        manager_->restartTween(*t);
    }
}

template <typename Self>
void TweenControls<Self>::kill(bool complete) {
    ARCROLL_TWEEN_OR_RETURN();
    if (complete) {
        manager_->completeTween(*t);
        // Completing can run callbacks and free the tween, so the pointer from before may be
        // stale. Endless and nested tweens are not completed and go straight to the kill.
        t = manager_->find(id_);
        if (!t) {
            return;
        }
    }
    manager_->killTween(*t);
}

template <typename Self>
void TweenControls<Self>::complete() {
    ARCROLL_TWEEN_OR_RETURN();
    manager_->completeTween(*t);
}

template <typename Self>
bool TweenControls<Self>::isActive() const {
    return manager_ && manager_->find(id_);
}

template <typename Self>
bool TweenControls<Self>::isPlaying() const {
    ARCROLL_TWEEN_OR_RETURN(false);
    // A tween still waiting out its delay counts as playing.
    return t->playing && !t->completed;
}

template <typename Self>
bool TweenControls<Self>::isComplete() const {
    ARCROLL_TWEEN_OR_RETURN(false);
    return t->completed;
}

template <typename Self>
float TweenControls<Self>::duration() const {
    ARCROLL_TWEEN_OR_RETURN(0.0f);
    return static_cast<float>(t->duration);
}

template <typename Self>
float TweenControls<Self>::elapsed() const {
    ARCROLL_TWEEN_OR_RETURN(0.0f);
    // For an endless tween the manager drops whole pairs of loops after 2048 loops, so this value
    // falls back then.
    return static_cast<float>(t->position);
}

#undef ARCROLL_TWEEN_OR_RETURN

// The member bodies are only in this file and the header declares these two as extern, so another
// handle type would need its own line here.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

Tween& Tween::setRelative(bool relative) {
    // Refused after the start, when a Fast rotation has already worked the start value into its
    // end.
    if (detail::TweenData* t = manager_ ? manager_->find(id_) : nullptr; t && !t->started) {
        t->relative = relative;
    }
    return *this;
}

Sequence& Sequence::append(Tween tween) {
    if (manager_) {
        // A negative time stands for the end of the timeline.
        manager_->addChild(id_, tween.id(), -1.0, false);
    }
    return *this;
}

Sequence& Sequence::append(Sequence sequence) {
    // The cast selects the Tween overload; without it this function would call itself.
    return append(static_cast<Tween>(sequence));
}

Sequence& Sequence::join(Tween tween) {
    if (manager_) {
        // With the join flag set, the 0.0 is ignored and the last element's start time is used.
        manager_->addChild(id_, tween.id(), 0.0, true);
    }
    return *this;
}

Sequence& Sequence::insert(float time, Tween tween) {
    if (manager_) {
        // The clamp matters because a negative time would mean "at the end" to addChild.
        manager_->addChild(id_, tween.id(), std::max(0.0f, time), false);
    }
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    if (manager_) {
        manager_->extend(id_, seconds);
    }
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> callback) {
    if (manager_) {
        manager_->addCallback(id_, std::move(callback), -1.0);
    }
    return *this;
}

Sequence& Sequence::insertCallback(float time, std::function<void()> callback) {
    if (manager_) {
        manager_->addCallback(id_, std::move(callback), std::max(0.0f, time));
    }
    return *this;
}

}  // namespace engine::tween
