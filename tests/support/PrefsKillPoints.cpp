/*
 * Checks that a change to the preferences store is all or nothing when the process dies midway.
 * sweepKillPoints runs the change once to its end to count its kill points, then once per point on
 * a fresh copy, and compares the surviving rows with those before and after. Each run is a forked
 * child in which a SQLite trace callback counts statements and raises SIGKILL at the chosen one.
 * The counters live in the child, so the total comes back to the parent through a pipe.
 */
#include "PrefsKillPoints.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace test_support {
namespace {

// Set in the child after the fork, so the parent's copies stay 0. Counting starts at 1, which is
// why 0 means no kill.
int g_killAt = 0;
int g_passed = 0;

// The text must start with the verb in capitals: "INSERT OR REPLACE" counts, while "BEGIN",
// "UPDATE" or a lower-case "insert" does not.
bool changesTheStore(const char* sql) {
    for (const char* verb : {"INSERT", "DELETE", "COMMIT"}) {
        if (std::strncmp(sql, verb, std::strlen(verb)) == 0) {
            return true;
        }
    }
    return false;
}

// SQLite calls this as a statement starts to run, so a kill at point n leaves statement n undone;
// at a COMMIT, the transaction is written but not committed. SIGKILL cannot be caught, so no
// rollback or close runs first.
int onStatement(unsigned /*type*/, void* /*context*/, void* /*statement*/, void* sqlText) {
    if (changesTheStore(static_cast<const char*>(sqlText)) && ++g_passed == g_killAt) {
        ::kill(::getpid(), SIGKILL);
    }
    return 0;
}

int watchConnection(sqlite3* db, const char** /*error*/, const sqlite3_api_routines* /*api*/) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onStatement, nullptr);
    return SQLITE_OK;
}

}  // namespace

ChildEnd runKilledAt(int killAt, const std::function<void()>& work) {
    int fds[2];
    ChildEnd end;
    if (::pipe(fds) != 0) {
        return end;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        g_killAt = killAt;
        g_passed = 0;
        // Makes SQLite call watchConnection for each connection opened from here on. Registering
        // in the child only keeps the parent's own reads untraced.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchConnection));
        work();
        const int passed = g_passed;
        (void)!::write(fds[1], &passed, sizeof passed);
        ::_exit(0);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return end;
    }
    int passed = 0;
    // A killed child writes nothing, and read then returns 0. That relies on the parent having
    // closed its own write end above; with it open, read would wait forever.
    if (::read(fds[0], &passed, sizeof passed) == sizeof passed) {
        end.killPoints = passed;
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

PrefsRows prefsRows(const std::filesystem::path& file) {
    PrefsRows rows;
    sqlite3* db = nullptr;
    // Without the CREATE flag a missing file gives empty rows instead of a new database. Write
    // access lets SQLite recover from the log a killed child left.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        // quote() renders the value as an SQL literal, so the text '1', the number 1 and NULL stay
        // distinct in the comparison.
        if (sqlite3_prepare_v2(db, "SELECT key, type, quote(value) FROM prefs", -1, &s, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW) {
                const auto text = [&](int column) {
                    const auto* t = sqlite3_column_text(s, column);
                    return std::string(t ? reinterpret_cast<const char*>(t) : "");
                };
                rows[text(0)] = text(1) + ":" + text(2);
            }
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return rows;
}

namespace {

// A copy of `start` beside it, with no log files left from an earlier run.
std::filesystem::path freshCopy(const std::filesystem::path& start) {
    const std::filesystem::path work = start.parent_path() / ("work-" + start.filename().string());
    // The empty suffix removes the old copy itself, since copy_file throws when the target exists.
    // A leftover log could otherwise be applied to the new copy.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(work.string() + suffix);
    }
    std::filesystem::copy_file(start, work);
    return work;
}

std::string describe(const PrefsRows& rows) {
    std::string out;
    for (const auto& [key, value] : rows) {
        out += key + "=" + value + " ";
    }
    return out;
}

}  // namespace

KillSweep sweepKillPoints(const std::filesystem::path& start,
                          const std::function<void(const std::filesystem::path&)>& change) {
    KillSweep sweep;
    sweep.before = prefsRows(start);
    std::filesystem::path work = freshCopy(start);
    const ChildEnd whole = runKilledAt(0, [&] { change(work); });
    if (whole.exitCode != 0) {
        sweep.troubles.push_back("the whole run did not end normally");
        return sweep;
    }
    // Must be read before the loop, which replaces the work copy.
    sweep.after = prefsRows(work);
    sweep.killPoints = whole.killPoints;
    // A change that runs DELETE, INSERT and COMMIT has three points, so it takes four child runs
    // in all.
    for (int at = 1; at <= whole.killPoints; ++at) {
        work = freshCopy(start);
        if (!runKilledAt(at, [&] { change(work); }).killed) {
            sweep.troubles.push_back("the run to kill point " + std::to_string(at) +
                                     " was not stopped there");
            continue;
        }
        const PrefsRows left = prefsRows(work);
        // Either complete state is accepted; a mixture means the change was split.
        if (left != sweep.before && left != sweep.after) {
            sweep.splits.push_back("killed at point " + std::to_string(at) + " of " +
                                   std::to_string(whole.killPoints) + ": " + describe(left));
        }
    }
    return sweep;
}

// Unlike prefsRows, this creates the file when it is missing. `sql` may hold several statements,
// and execution stops at the first error.
bool execOn(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace test_support
