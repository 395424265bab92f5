#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/MessageBus.h"
#include "game/gameplay/GameLayer.h"
#include "game/startup/AutoplayTaps.h"
#include "game/startup/RunSummary.h"

namespace arcroll {

// How the session was started.
struct SessionWatchOptions {
    // The song start-up enters instead of the first screen (0: none).
    int playSongId = 0;
    // The session is over once its first run is stored.
    bool exitAfterRun = false;
    // A scenario plays the session: a level that does not load ends it.
    bool scripted = false;
    // The autoplay plays the runs; it also makes the taps around them.
    bool autoplay = false;
    // When the program started, for the cold start's log line.
    std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
};

// Tells the program whether a session it started for a tool (or a developer) goes on, is
// finished or has failed, from what the game says on its message bus: start-up done, a
// level given up, a run ended, its results settled. A run counts once the results screen has
// stored it in the player's data, which the screen does as it opens, in the frame the run
// ends; a frame that ends a run without that fails it. Every failed load is kept for the exit
// status, and it ends the session at once when a tool waits for a run or a scenario, which
// would otherwise wait for ever.
class SessionWatch {
public:
    enum class State { Running, Finished, Failed };

    // Listens on the game's bus (engine::MessageBus::shared()) from now on.
    SessionWatch(engine::Engine& engine, SessionWatchOptions options);
    ~SessionWatch();
    SessionWatch(const SessionWatch&) = delete;
    SessionWatch& operator=(const SessionWatch&) = delete;

    State state() const { return state_; }
    // Why the session failed (an unknown song, a level that did not load, a run not stored);
    // empty unless it did.
    const std::string& failure() const { return failure_; }
    // The first load given up (a level, or a run's results), one line; empty when none was.
    const std::string& loadFailure() const { return loadFailure_; }
    // True once start-up has looked the song up in the catalogue (or none was asked for).
    bool playSongLookedUp() const { return playSongLookedUp_; }
    // The last run that ended (the one that finished the session, once it has).
    const RunSummary& summary() const { return summary_; }

private:
    void startupFinished(const std::string& playSongError);
    void runEnded(const RunResult& run);
    void resultsSettled(bool stored);
    void loadFailed(const std::string& why);
    void fail(const std::string& why);
    void frameEnded();

    engine::Engine& engine_;
    engine::MessageBus& bus_;
    SessionWatchOptions options_;
    std::unique_ptr<AutoplayTaps> taps_;
    std::vector<engine::ListenerToken> listeners_;
    engine::Engine::StageToken frameEnd_ = 0;
    State state_ = State::Running;
    std::string failure_;
    std::string loadFailure_;
    bool playSongLookedUp_ = false;
    bool firstScreenOpened_ = false;
    std::optional<RunResult> endedRun_;
    std::optional<bool> resultsStored_;
    RunSummary summary_;
};

}  // namespace arcroll
