#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// The platform log: every line goes to standard error and, once a file is
// opened, to the log file in the data folder. Thread-safe.
namespace Log {

using Sink = std::function<void(LogLevel, std::string_view)>;

// Also writes every following line to `file` (appended). Returns false when it cannot be opened.
bool openFile(const std::filesystem::path& file);
// Stops writing to the log file.
void closeFile();
// Lines below `level` are dropped (default Debug: everything).
void setMinimumLevel(LogLevel level);
// Of the lines that pass the minimum level, the standard-error copy shows only those at
// `level` or above (default Debug: all of them; a player's terminal wants warnings only).
void setStderrMinimumLevel(LogLevel level);
// Turns the standard-error copy on or off (tests keep their output quiet).
void setStderrEnabled(bool enabled);
// Adds a listener that sees every line that passes the level; returns its token.
int addSink(Sink sink);
// Removes the listener added under `token`.
void removeSink(int token);

// Writes one line at `level`.
void write(LogLevel level, std::string_view message);
inline void debug(std::string_view m) {
    write(LogLevel::Debug, m);
}
inline void info(std::string_view m) {
    write(LogLevel::Info, m);
}
inline void warning(std::string_view m) {
    write(LogLevel::Warning, m);
}
inline void error(std::string_view m) {
    write(LogLevel::Error, m);
}

// The level's short name as it appears in the log ("DEBUG", "INFO", "WARN", "ERROR").
std::string_view levelName(LogLevel level);

}  // namespace Log
}  // namespace engine
