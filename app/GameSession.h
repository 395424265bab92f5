#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/input/Input.h"

namespace engine {
class Engine;
}

namespace arcroll::app {

// What a run left for the result line.
struct RunSummary {
    int song = 0;
    int score = 0;
    int stars = 0;
    int diamonds = 0;
    bool isEnd = false;
    int misses = 0;
};

// The one JSON line --exit-after-run prints:
// {"song":1002,"score":1234,"stars":3,"diamonds":12,"isEnd":true,"misses":0}
std::string resultLine(const RunSummary& run);

// The game on top of an engine: every module hooked into the frame, the game's
// services wired, the start-up sequence begun, the autoplay and the end of the run watched.
class GameSession {
public:
    GameSession(engine::Engine& engine, const Options& options, bool headless);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // After each frame: starts an autoplay run, notices the end of the run.
    void afterFrame();
    // True once --exit-after-run has its run and the results screen has stored it.
    bool finished() const { return finished_; }
    // Why the session cannot go on (an unknown song; with --exit-after-run or --script, a
    // level that did not load); empty while all is well.
    const std::string& error() const { return error_; }
    // The first level load that was given up (the player was sent back to the main
    // screen), one line; empty when none was.
    const std::string& loadFailure() const { return loadFailure_; }
    // True once start-up has looked up the --play song in the catalogue (or none was asked for).
    bool playSongLookedUp() const { return playSongLookedUp_; }
    // The ended run (valid once finished()).
    const RunSummary& summary() const { return summary_; }
    // The pause keys: pause a run in play, or resume the paused one.
    void togglePause();
    // The window gained or lost focus (the ad facade reacts; losing it also pauses).
    void focusChanged(bool focused);

private:
    void loadFailed(const std::string& why);

    engine::Engine& engine_;
    Options options_;
    std::unique_ptr<engine::input::IInputSource> autoplay_;
    bool sawLevel_ = false;
    bool finished_ = false;
    bool firstScreenLogged_ = false;
    bool playSongLookedUp_ = false;
    std::uint64_t hudSeenFrame_ = 0;
    RunSummary summary_;
    std::string error_;
    std::string loadFailure_;
};

}  // namespace arcroll::app
