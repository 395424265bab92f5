#pragma once

#include <cstdint>
#include <optional>

#include "engine/scene/Engine.h"

namespace arcroll {

// The taps the autoplay makes outside the run itself, as a player would: it reads the
// guide tip, and taps to play once the HUD has shown its ready panel for a frame. The skin
// carousel, when it opens instead, is left to the player (or the script).
//
// It looks at the frame that has just run before the next one reads its input, so the
// autoplay's finger sees the run started in the same frame on every run. Made before
// engine::input::attachToEngine, its taps come before the frame's input.
class AutoplayTaps {
public:
    explicit AutoplayTaps(engine::Engine& engine);
    ~AutoplayTaps();
    AutoplayTaps(const AutoplayTaps&) = delete;
    AutoplayTaps& operator=(const AutoplayTaps&) = delete;

private:
    void afterFrame(std::uint64_t frame);

    engine::Engine& engine_;
    engine::Engine::StageToken token_ = 0;
    // The frame after which the ready panel was first seen in the current run.
    std::optional<std::uint64_t> readySeenAfter_;
};

}  // namespace arcroll
