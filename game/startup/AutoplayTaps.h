#pragma once

#include <cstdint>
#include <optional>

#include "engine/scene/Engine.h"

namespace arcroll {

// The taps the autoplay makes outside the run itself, as a player would: it reads the
// guide tip, and taps to play once the HUD has shown its ready panel for a frame. The skin
// carousel, when it opens instead (the second level of a day), is closed the way its cancel
// button closes it, which starts the run in the equipped ball; a script that drives the
// session answers the carousel itself, so then it is left alone. Without this, a returning
// player's headless run waited on the carousel for ever.
//
// It looks at the frame that has just run before the next one reads its input, so the
// autoplay's finger sees the run started in the same frame on every run. Made before
// engine::input::attachToEngine, its taps come before the frame's input.
class AutoplayTaps {
public:
    AutoplayTaps(engine::Engine& engine, bool answersCarousel);
    ~AutoplayTaps();
    AutoplayTaps(const AutoplayTaps&) = delete;
    AutoplayTaps& operator=(const AutoplayTaps&) = delete;

private:
    void afterFrame(std::uint64_t frame);

    engine::Engine& engine_;
    bool answersCarousel_;
    engine::Engine::StageToken token_ = 0;
    // The frame after which the ready panel (or the carousel) was first seen in the current run.
    std::optional<std::uint64_t> readySeenAfter_;
};

}  // namespace arcroll
