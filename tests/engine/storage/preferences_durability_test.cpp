/*
 * Kills a process that writes preferences, again and again at random moments, and checks that no
 * write it had acknowledged is lost. Writer starts the child program and reads from a pipe the
 * index of each finished write. After every kill the test opens the same database itself, checks
 * its integrity, and looks up the indices acknowledged in that round. The next child continues
 * after the last acknowledged index, so the database grows over all rounds. At the end every
 * acknowledged index is checked once more.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "StorageTestSupport.h"
#include "engine/storage/Preferences.h"

using engine::LogLevel;
using engine::PreferenceStore;
using storage_test::filesStartingWith;
using storage_test::LogCapture;
using storage_test::TempDir;

namespace {

constexpr int kKills = 200;
// Both minimums must be met, so the loop runs past kKills rounds if too few writes were
// acknowledged.
constexpr int kMinAcknowledged = 5000;
constexpr int kStartBalance = 1000000;  // as in preferences_writer.cpp

// Killing the process, not the machine, is what is checked, so a memory file
// system keeps the fsyncs cheap without changing what survives a SIGKILL.
std::filesystem::path scratchParent() {
    const std::filesystem::path shm = "/dev/shm";
    if (std::filesystem::is_directory(shm) && ::access(shm.c_str(), W_OK) == 0) {
        return shm;
    }
    return std::filesystem::temp_directory_path();
}

// One run of the writer child, from start to SIGKILL.
class Writer {
public:
    Writer(const std::filesystem::path& db, int first) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            // Leaves pid_ and fd_ at -1, which started() reports as a failure.
            return;
        }
        // Both strings are made before the fork, so the child has no memory to allocate between
        // fork and exec.
        const std::string from = std::to_string(first);
        const std::string to = std::to_string(first + 1000000);
        pid_ = ::fork();
        // In the child: it asks to be killed if the test dies, then makes the pipe its standard
        // output. dup2 clears the close-on-exec flag on that copy, so it survives execl while the
        // other ends close. _exit is reached only if execl fails, and 127 then shows up as an exit
        // status instead of SIGKILL.
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(fds[1], STDOUT_FILENO);
            ::execl(ARCROLL_PREFS_WRITER, ARCROLL_PREFS_WRITER, db.c_str(), from.c_str(), to.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // The parent's write end had to be closed first. With it open, read would never report end
        // of stream and the loop in kill() would block forever.
        fd_ = fds[0];
    }
    ~Writer() {
        if (pid_ > 0 && !reaped_) {
            kill();  // a failed assertion left it running
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool started() const { return pid_ > 0 && fd_ >= 0; }

    // Reads acknowledgements until `count` have come in; false on end of
    // stream or when none came for a long while (a hung writer).
    bool waitForAcks(int count) {
        // One read can bring many acknowledgements, so more than count may have been taken in when
        // this returns.
        while (acks_ < count) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 30000) <= 0 || !readSome()) {
                return false;
            }
        }
        return true;
    }

    // Kills the writer and collects every acknowledgement it sent before dying.
    // Returns the wait status.
    int kill() {
        ::kill(pid_, SIGKILL);
        // Bytes already in the pipe outlive the writer, so reading on to end of stream misses none
        // of them. Leaving them out would let a lost write go unnoticed.
        while (readSome()) {
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // Keeps the destructor from signalling a process id that the system may have given to
        // another process by then.
        reaped_ = true;
        return status;
    }

    int acks() const { return acks_; }
    int lastAcked() const { return last_; }

private:
    bool readSome() {
        char buf[4096];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        // Zero is end of stream and a negative value an error; both end the reading.
        if (n <= 0) {
            return false;
        }
        pending_.append(buf, static_cast<size_t>(n));
        size_t used = 0;
        // Each acknowledgement is a raw 4-byte integer, and a read may stop in the middle of one.
        // With 10 bytes pending, two indices are taken and the last 2 bytes wait for the next
        // read.
        for (; pending_.size() - used >= sizeof(int32_t); used += sizeof(int32_t)) {
            int32_t index = 0;
            std::memcpy(&index, pending_.data() + used, sizeof index);
            last_ = index;
            ++acks_;
        }
        pending_.erase(0, used);
        return true;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    int acks_ = 0;
    int last_ = -1;
    bool reaped_ = false;
    std::string pending_;
};

// What index i wrote, read back (see preferences_writer.cpp).
::testing::AssertionResult holds(PreferenceStore& s, int i) {
    const std::string n = std::to_string(i);
    bool ok = false;
    // Index 8 is looked up as grant_8, 9 as the string s_9, and 10 and 11 as k_10 and k_11.
    // Indices are never negative, so the fallback of -1 cannot pass for a stored value.
    switch (i % 4) {
        case 0:
            ok = s.getInt("grant_" + n, -1) == i;
            break;
        case 1:
            ok = s.getString("s_" + n) == "value-" + n;
            break;
        default:
            ok = s.getInt("k_" + n, -1) == i;
    }
    return ok ? ::testing::AssertionSuccess()
              : ::testing::AssertionFailure() << "acknowledged write " << i << " lost";
}

// The balance matches the last purchase whose grant is there: no half purchase.
::testing::AssertionResult purchasesWhole(PreferenceStore& s, int lastAcked) {
    int lastGrant = -1;
    // Purchases are the multiples of four. The range goes 4 past the last acknowledged index,
    // because the next purchase may have been stored without its acknowledgement getting out.
    for (int i = 0; i <= lastAcked + 4; i += 4) {
        if (s.hasKey("grant_" + std::to_string(i))) {
            lastGrant = i;
        }
    }
    const int balance = s.getInt("balance", kStartBalance + 1);
    // If grant_8 is the last one found, the balance must be 1000000 - 8 = 999992. Without any
    // grant the balance key must be absent too, which gives the fallback 1000001 and cannot be
    // confused with grant 0.
    const int expected = lastGrant < 0 ? kStartBalance + 1 : kStartBalance - lastGrant;
    if (balance == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "balance " << balance << " after grant " << lastGrant;
}

TEST(PreferencesDurability, NoAcknowledgedWriteIsLostWhenTheWriterIsKilled) {
    TempDir dir(scratchParent());
    ASSERT_FALSE(dir.path().empty());
    const auto db = dir.path() / "prefs.db";
    LogCapture log;

    // Printed with any failure so that the random choices can be repeated, though the exact moment
    // of a kill still varies.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + " in " + dir.path().string());
    std::mt19937 rng(seed);

    int lastAcked = -1;
    int acknowledged = 0;
    for (int kills = 0; kills < kKills || acknowledged < kMinAcknowledged; ++kills) {
        Writer writer(db, lastAcked + 1);
        ASSERT_TRUE(writer.started());
        // About one round in eight does not wait for an acknowledgement, so it may end with none
        // at all.
        if (rng() % 8 == 0) {
            // Now and then during start-up: opening, recovery, the integrity check.
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 15000));
        } else {
            // Waits for 1 to 60 acknowledgements and then up to 399 microseconds more, so that the
            // kill lands at varying points of a write.
            ASSERT_TRUE(writer.waitForAcks(1 + static_cast<int>(rng() % 60))) << "writer stopped on its own";
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 400));
        }
        const int status = writer.kill();
        // Any other ending means that the writer failed or finished by itself, and the round would
        // prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended by itself, exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        const int roundFirst = lastAcked + 1;
        if (writer.acks() > 0) {
            // Indices must arrive without gaps: if 9 was the last before and 5 came in, the last
            // must now be 14.
            ASSERT_EQ(writer.lastAcked(), lastAcked + writer.acks());
            lastAcked = writer.lastAcked();
            acknowledged += writer.acks();
        }
        // Opened only after the writer has been reaped, and closed at the end of the round, before
        // the next writer starts.
        auto store = PreferenceStore::open(db);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->checkIntegrity());
        // Covers just this round's indices; the loop after the last kill goes through all of them,
        // which shows that later rounds did not damage earlier writes.
        for (int i = roundFirst; i <= lastAcked; ++i) {
            ASSERT_TRUE(holds(*store, i));
        }
        ASSERT_TRUE(purchasesWhole(*store, lastAcked));
    }

    auto store = PreferenceStore::open(db);
    ASSERT_TRUE(store);
    for (int i = 0; i <= lastAcked; ++i) {
        ASSERT_TRUE(holds(*store, i));
    }
    // Being killed must not make a database count as corrupt, so no such copy may have been put
    // aside.
    EXPECT_TRUE(filesStartingWith(dir.path(), "prefs.db.corrupt-").empty());
    // The capture sees messages of this process only, that is, from the store being opened and
    // checked after each kill.
    EXPECT_TRUE(log.at(LogLevel::Warning).empty());
    EXPECT_TRUE(log.at(LogLevel::Error).empty());
    RecordProperty("acknowledged_writes", acknowledged);
}

}  // namespace
