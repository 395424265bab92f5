/*
 * Passes a line to the engine's log when its level is at least the shared DebugLevel; Debug and
 * Info lines both go out at the engine's info severity.
 */
#include "game/core/GameLog.h"

#include "engine/platform/Log.h"

namespace arcroll {

// None is 0, below the other levels, so this default lets them through.
GameLog::EDebugLevel GameLog::DebugLevel = GameLog::EDebugLevel::None;

void GameLog::Debug(std::string_view message) {
    if (passes(EDebugLevel::Debug)) {
        engine::Log::info("[DEBUG]--" + std::string(message));
    }
}

void GameLog::Info(std::string_view message) {
    if (passes(EDebugLevel::Info)) {
        engine::Log::info("[INFO]--" + std::string(message));
    }
}

void GameLog::Warn(std::string_view message) {
    if (passes(EDebugLevel::Warn)) {
        engine::Log::warning("[WARN]--" + std::string(message));
    }
}

void GameLog::Error(std::string_view message) {
    if (passes(EDebugLevel::Error)) {
        engine::Log::error("[ERROR]--" + std::string(message));
    }
}

}  // namespace arcroll
