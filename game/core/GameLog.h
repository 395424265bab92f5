#pragma once

#include <string>
#include <string_view>

#include "engine/text/Format.h"

namespace arcroll {

// The game's levelled log. A line is written when DebugLevel is at most the
// line's level; the text is a "[DEBUG]--" style prefix and the message.
class GameLog {
public:
    enum class EDebugLevel { None = 0, Debug = 1, Info = 2, Warn = 3, Error = 4, Exception = 5 };

    static EDebugLevel DebugLevel;

    static void Debug(std::string_view message);
    static void Info(std::string_view message);
    static void Warn(std::string_view message);
    static void Error(std::string_view message);

    // Composite-format variants: the arguments are formatted only when the level lets the line through.
    template <typename... Args>
    static void Debug(std::string_view format, const Args&... args) {
        if (passes(EDebugLevel::Debug))
            Debug(engine::text::formatText(format, args...));
    }
    template <typename... Args>
    static void Info(std::string_view format, const Args&... args) {
        if (passes(EDebugLevel::Info))
            Info(engine::text::formatText(format, args...));
    }
    template <typename... Args>
    static void Warn(std::string_view format, const Args&... args) {
        if (passes(EDebugLevel::Warn))
            Warn(engine::text::formatText(format, args...));
    }
    template <typename... Args>
    static void Error(std::string_view format, const Args&... args) {
        if (passes(EDebugLevel::Error))
            Error(engine::text::formatText(format, args...));
    }

    // Exceptions are reported where they are caught; this entry point writes nothing.
    static void Exception(std::string_view) {}

    // True when a line of `level` would be written now.
    static bool passes(EDebugLevel level) { return static_cast<int>(DebugLevel) <= static_cast<int>(level); }
};

}  // namespace arcroll
