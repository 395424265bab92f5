#pragma once

#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/input/Input.h"
#include "game/startup/SessionWatch.h"

namespace engine {
class Engine;
}

namespace arcroll::app {

// The game on top of an engine: every module hooked into the frame, the game's
// services wired, the start-up sequence begun, and the game's watch over the session
// (the autoplay's taps, the end of the run, the loads that failed) handed the command line.
class GameSession {
public:
    GameSession(engine::Engine& engine, const Options& options, bool headless);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // True once --exit-after-run has its run and the results screen has stored it.
    bool finished() const { return watch_.state() == SessionWatch::State::Finished; }
    // Why the session cannot go on (an unknown song; with --exit-after-run or --script, a
    // level that did not load or a run that was not stored); empty while all is well.
    const std::string& error() const { return watch_.failure(); }
    // The first level load that was given up (the player was sent back to the main
    // screen), one line; empty when none was.
    const std::string& loadFailure() const { return watch_.loadFailure(); }
    // True once start-up has looked up the --play song in the catalogue (or none was asked for).
    bool playSongLookedUp() const { return watch_.playSongLookedUp(); }
    // The ended run (valid once finished()).
    const RunSummary& summary() const { return watch_.summary(); }
    // The pause keys: pause a run in play, or resume the paused one.
    void togglePause();
    // The window gained or lost focus (the ad facade reacts; losing it also pauses).
    void focusChanged(bool focused);

private:
    // First of all: its taps come before the frame's input.
    SessionWatch watch_;
    std::unique_ptr<engine::input::IInputSource> autoplay_;
};

}  // namespace arcroll::app
