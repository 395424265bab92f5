#pragma once

#include "engine/input/Input.h"

namespace arcroll {

class BlockScript;

// Plays a run through the same pointer a player uses: it holds the pointer down
// and drags it sideways so the ball turns to the centre of the next element that
// must be met (arches, stars, diamonds), and holds it there while the ball passes
// through. The centre of a true arch is the point farthest from its decoys, and
// decoys only matter at their own depth, where the ball is already held.
class AutoplayInput : public engine::input::IInputSource {
public:
    float screenWidth = 1080.0f;
    // Most degrees (pixels) the finger travels per second of music: the finger keeps
    // pace with the song, so a run goes the same way at every frame rate.
    float maxDegreesPerSecond = 1440.0f;

    engine::input::PointerState poll() override;

    // The roll the ball should have for `block` (its angle minus 180, in 0..360).
    static float targetRoll(const BlockScript& block);
    // The element the ball steers to now; null when none is ahead.
    static const BlockScript* nextTarget();

private:
    engine::input::PointerState state_{false, {540.0f, 0.0f}};
    // The music clock at the last poll: the finger moves by the music that passed since.
    float lastClock_ = 0.0f;
};

}  // namespace arcroll
