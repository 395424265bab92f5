#pragma once

// Kill points for the preferences tests: a child process stops itself (SIGKILL)
// at one chosen write of the store, and the parent reads what survived. The
// hook lives in the tests only, on SQLite's own statement trace, so the game
// carries no kill switch.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace test_support {

// How a child run ended.
struct ChildEnd {
    bool killed = false;  // stopped at its kill point
    int exitCode = -1;    // when it ran to its end (or stopped another way: -1)
    int killPoints = 0;   // kill points it passed (only known for a child that ran to its end)
};

// Runs `work` in a child process in which every statement that changes the
// store (an insert or delete) and every commit is a kill point, counted from 1
// on the connections that `work` opens; the child kills itself at point
// `killAt` (0: never) and otherwise exits 0 once `work` returns. The caller
// must have closed its own store on the file first: the store holds it alone.
ChildEnd runKilledAt(int killAt, const std::function<void()>& work);

using PrefsRows = std::map<std::string, std::string>;

// What a sweep over every kill point of one change found.
struct KillSweep {
    PrefsRows before;                   // the rows the change starts from
    PrefsRows after;                    // the rows once it ran to its end
    int killPoints = 0;                 // writes and commits it makes
    std::vector<std::string> splits;    // kill points that left neither `before` nor `after`, described
    std::vector<std::string> troubles;  // child runs that ended otherwise than planned
};

// Runs `change` (which opens the store at the path it is given) on a fresh
// copy of the closed store file `start`, first to its end, then once for each
// of its kill points, stopped there, and reads the rows each run left.
KillSweep sweepKillPoints(const std::filesystem::path& start,
                          const std::function<void(const std::filesystem::path&)>& change);

// Every row of the preferences table of `file`: key -> "type:value".
PrefsRows prefsRows(const std::filesystem::path& file);

// Runs `sql` on `file` through a connection of its own; true when it succeeded.
bool execOn(const std::filesystem::path& file, const std::string& sql);

}  // namespace test_support
