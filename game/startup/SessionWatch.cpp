/*
 * Turns bus messages into one verdict on the session. The listeners mostly record what happened,
 * and the hook at the end of the frame judges a run, once its end and the answer about its storage
 * have both had time to arrive. RunEnded has to come before ResultsSettled, and both within one
 * frame.
 */
#include "game/startup/SessionWatch.h"

#include <utility>

#include "engine/platform/Log.h"
#include "game/data/EMessageType.h"
#include "game/ui/GameLoadLayer.h"
#include "game/ui/GameUILayer.h"
#include "game/ui/LoadLayer.h"

namespace arcroll {

SessionWatch::SessionWatch(engine::Engine& engine, SessionWatchOptions options)
    : engine_(engine),
      bus_(engine::MessageBus::shared()),
      options_(options),
      playSongLookedUp_(options.playSongId == 0) {
    if (options_.autoplay) {
        taps_ = std::make_unique<AutoplayTaps>(engine, !options_.scripted);
    }
    listeners_.push_back(bus_.addListenerOf<std::string>(
        EMessageType::StartupFinished, [this](const std::string& error) { startupFinished(error); }));
    listeners_.push_back(bus_.addListenerOf<std::string>(
        EMessageType::LevelLoadFailed, [this](const std::string& why) { loadFailed(why); }));
    listeners_.push_back(bus_.addListenerOf<RunResult>(EMessageType::RunEnded,
                                                       [this](const RunResult& run) { runEnded(run); }));
    listeners_.push_back(bus_.addListenerOf<bool>(EMessageType::ResultsSettled,
                                                  [this](bool stored) { resultsSettled(stored); }));
    // Render hooks run in the order they were added: this one comes after the frame is drawn.
    frameEnd_ = engine.addStage(engine::FrameStage::Render, [this] { frameEnded(); });
}

SessionWatch::~SessionWatch() {
    for (engine::ListenerToken token : listeners_) {
        bus_.removeListener(token);
    }
    // Compares addresses only, so an engine that is no longer the current one is not touched.
    if (engine::Engine::current() == &engine_) {
        engine_.removeStage(frameEnd_);
    }
}

void SessionWatch::startupFinished(const std::string& playSongError) {
    playSongLookedUp_ = true;
    if (!playSongError.empty()) {
        fail(playSongError);
        return;
    }
    // The first screen a player sees: the loading screen, or the guide song's on a first launch.
    firstScreenOpened_ = LoadLayer::Instance() || GameLoadLayer::Instance();
}

void SessionWatch::runEnded(const RunResult& run) {
    endedRun_ = run;
    // Drops an older answer, so that only one sent after this run ended can count for it.
    resultsStored_.reset();
}

void SessionWatch::resultsSettled(bool stored) {
    // An answer with no ended run waiting for it is ignored.
    if (endedRun_) {
        resultsStored_ = stored;
    }
}

void SessionWatch::loadFailed(const std::string& why) {
    if (loadFailure_.empty()) {
        loadFailure_ = why;
    }
    // In other sessions the failure is only kept and the state stays Running.
    if (options_.exitAfterRun || options_.scripted) {
        fail(why);
    }
}

void SessionWatch::fail(const std::string& why) {
    // The first outcome stands: a later failure changes neither a finished session nor the reason
    // already given.
    if (state_ == State::Running) {
        state_ = State::Failed;
        failure_ = why;
    }
}

void SessionWatch::frameEnded() {
    // Reading the flag also clears it, so the line is logged for one frame and not for those that
    // follow.
    if (std::exchange(firstScreenOpened_, false)) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - options_.launched);
        engine::Log::info("first screen drawn on frame " + std::to_string(engine_.frameIndex()) + ", " +
                          std::to_string(ms.count()) + " ms after launch");
    }
    if (!endedRun_) {
        return;
    }
    summary_ = summarizeRun(*endedRun_, GameUILayer::missCount());
    // Cleared before the verdict, so the next frame does not judge the same run again. The summary
    // above already holds its figures.
    endedRun_.reset();
    // Three cases: no value means no answer came in this frame, false means the storing failed,
    // and true means the run counts.
    const std::optional<bool> stored = std::exchange(resultsStored_, std::nullopt);
    const std::string song = std::to_string(summary_.song);
    if (!stored) {
        loadFailed("the results screen of song " + song + " did not open");
    } else if (!*stored) {
        loadFailed("the results of song " + song + " could not be stored");
    } else if (options_.exitAfterRun && state_ == State::Running) {
        // Without exitAfterRun a stored run leaves the session Running, and summary_ is
        // overwritten when the next run ends.
        state_ = State::Finished;
    }
}

}  // namespace arcroll
