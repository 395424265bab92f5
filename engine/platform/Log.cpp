/*
 * Formats log lines with a local timestamp and passes them to standard error, an optional file and
 * registered sinks. All settings live in one LogState behind a mutex, and write() is where they
 * come together: it filters by level, writes both copies under the lock, then calls the sinks
 * after releasing it.
 */
#include "engine/platform/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

namespace engine::Log {
namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    LogLevel minimum = LogLevel::Debug;
    LogLevel stderrMinimum = LogLevel::Debug;
    bool toStderr = true;
    int nextToken = 1;
    std::map<int, Sink> sinks;
};

// Built on the first call, so code that logs during static initialisation finds it ready.
LogState& state() {
    static LogState s;
    return s;
}

std::string timestamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    // Keeps only the part below a second: 1234007 ms gives 7, printed as "007".
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}

}  // namespace

bool openFile(const std::filesystem::path& file) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // An ofstream that is already open refuses another open(), so the previous file has to be
    // closed first.
    s.file.close();
    std::error_code ec;
    if (file.has_parent_path()) {
        // The error code is not examined: if the folder could not be made, the open below fails
        // and reports it.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    s.file.open(file, std::ios::app);
    return s.file.is_open();
}

void closeFile() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.file.close();
}

void setMinimumLevel(LogLevel level) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.minimum = level;
}

void setStderrMinimumLevel(LogLevel level) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.stderrMinimum = level;
}

void setStderrEnabled(bool enabled) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

int addSink(Sink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Tokens count up and are not handed out again after a removal, so an old token does not hit a
    // newer sink.
    const int token = s.nextToken++;
    s.sinks.emplace(token, std::move(sink));
    return token;
}

void removeSink(int token) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(token);
}

std::string_view levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "DEBUG";
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARN";
        case LogLevel::Error:
            return "ERROR";
    }
    return "?";
}

void write(LogLevel level, std::string_view message) {
    auto& s = state();
    std::map<int, Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        // Relies on the enumerators rising with severity. Lines dropped here reach neither the
        // file nor the sinks.
        if (level < s.minimum) {
            return;
        }
        const std::string line =
            timestamp() + " " + std::string(levelName(level)) + " " + std::string(message);
        if (s.toStderr && level >= s.stderrMinimum) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        if (s.file.is_open()) {
            s.file << line << '\n';
            // Flushed after each line so that the last lines are in the file even if the process
            // crashes.
            s.file.flush();
        }
        // Because the calls use this copy, a sink that another thread removes meanwhile may still
        // be called once more; what it captures must outlive that call.
        sinks = s.sinks;
    }
    // Sinks run outside the lock so that one may log or remove itself.
    for (auto& [token, sink] : sinks) {
        // Sinks get the bare message, without the timestamp and level name of the written line.
        sink(level, message);
    }
}

}  // namespace engine::Log
