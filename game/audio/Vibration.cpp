/*
 * Passes short buzzes to the platform vibrator, dropping those that come too close together.
 */
#include "game/audio/Vibration.h"

#include <limits>

#include "engine/audio/Haptics.h"
#include "engine/platform/Log.h"
#include "engine/scene/Time.h"
#include "game/data/GameData.h"

namespace arcroll {
namespace {

constexpr double kGateSeconds = 0.03;

struct State {
    // Minus infinity makes the time since the last buzz infinite, so the first one passes even at
    // clock time 0.
    double lastTime = -std::numeric_limits<double>::infinity();
    bool initialised = false;
    engine::Vibrator* vibrator = nullptr;
    std::function<double()> now;
};

State& state() {
    static State s;
    return s;
}

double realtimeNow() {
    State& s = state();
    return s.now ? s.now() : engine::Time::realtimeSinceStartup();
}

}  // namespace

void Vibration::Init() {
    State& s = state();
    s.vibrator = &engine::Haptics::vibrator();
    s.initialised = true;
}

void Vibration::Vibrate(std::int64_t milliseconds) {
    // Checked before the gate, so buzzes asked for while the setting is off do not move lastTime.
    if (GameData::getIsVibrate() != 1)
        return;  // the player turned vibration off
    State& s = state();
    const double now = realtimeNow();
    // After a buzz at 1.000 s, one at 1.020 is dropped and one at 1.035 passes, because a dropped
    // buzz leaves lastTime alone.
    if (now - s.lastTime < kGateSeconds)
        return;
    s.lastTime = now;
    engine::Log::debug("Vibrate");
    if (!s.initialised)
        Init();
    s.vibrator->vibrate(milliseconds);
}

void Vibration::setRealtimeSource(std::function<double()> now) {
    state().now = std::move(now);
}

// The replaced clock stays in place.
void Vibration::reset() {
    State& s = state();
    s.lastTime = -std::numeric_limits<double>::infinity();
    s.initialised = false;
    s.vibrator = nullptr;
}

}  // namespace arcroll
