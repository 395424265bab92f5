// A child process plays scripted sessions and is killed with SIGKILL at random
// moments, 100 times; a last run drains the queue. Every event committed before
// a kill reaches the receiver once, in order per session, and the queue file is sound.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <sstream>

#include "engine/analytics/EventQueue.h"
#include "tests/support/AnalyticsReceiver.h"
#include "tests/support/NginxServer.h"

namespace {

using arcroll::testsupport::AnalyticsReceiver;

struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child spawn(const std::string& data, const std::string& url, const char* mode) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        execl(ANALYTICS_KILL_CHILD, ANALYTICS_KILL_CHILD, data.c_str(), url.c_str(), mode,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    return {pid, pipeFds[0]};
}

// Reads what the child printed within `ms` (or until it closes its end); complete lines only count.
void readFor(int fd, int ms, std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) {
            continue;
        }
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// The highest count of committed events each session reported on a complete line.
void noteCommitted(const std::string& text, std::map<std::string, std::int64_t>& committed) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (lines.eof()) {
            break;  // cut by the kill
        }
        std::istringstream fields(line);
        std::string tag, session;
        std::int64_t count = 0;
        if (fields >> tag >> session >> count && tag == "C") {
            committed[session] = std::max(committed[session], count);
        }
    }
}

TEST(AnalyticsKill, EveryCommittedEventArrivesOnceInOrderAcrossAHundredKills) {
    AnalyticsReceiver receiver;
    ASSERT_TRUE(receiver.running());
    arcroll::testsupport::TempDir data;
    const std::string url = receiver.url("thinking");
    std::mt19937 random(20261226);
    std::map<std::string, std::int64_t> committed;
    for (int run = 0; run < 100; ++run) {
        Child child = spawn(data.path().string(), url, "play");
        ASSERT_GT(child.pid, 0);
        std::string text;
        // One run in ten dies while it starts (opening the queue, its first frame); the others once
        // they have committed a frame, a random moment later.
        if (run % 10 != 0) {
            for (int waited = 0; text.find('\n') == std::string::npos && waited < 30000; waited += 10) {
                readFor(child.out, 10, text);
            }
        }
        readFor(child.out, std::uniform_int_distribution<int>(0, 100)(random), text);
        kill(child.pid, SIGKILL);
        int status = 0;
        waitpid(child.pid, &status, 0);
        readFor(child.out, 50, text);
        close(child.out);
        noteCommitted(text, committed);
    }
    Child drain = spawn(data.path().string(), url, "drain");
    std::string ignored;
    readFor(drain.out, 1, ignored);
    int status = 0;
    waitpid(drain.pid, &status, 0);
    close(drain.out);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the last run could not empty the queue";

    // Per session, the steps arrived as 0, 1, 2 … with nothing missing and nothing twice,
    // and at least up to what the session reported as committed.
    std::map<std::string, std::int64_t> next;
    for (const auto& e : receiver.delivered()) {
        const std::string session = e["session"];
        ASSERT_EQ(e["properties"]["step"].get<std::int64_t>(), next[session]) << "session " << session;
        ASSERT_EQ(e["seq"].get<std::int64_t>(), next[session]);
        ++next[session];
    }
    std::int64_t total = 0;
    for (const auto& [session, count] : committed) {
        EXPECT_GE(next[session], count) << "events committed by session " << session << " were lost";
        total += count;
    }
    EXPECT_GE(committed.size(), 90u) << "every run that waited for its first frame reported it";
    EXPECT_GT(total, 0);
    EXPECT_EQ(receiver.malformed(), 0u);

    std::string error;
    auto queue = engine::analytics::EventQueue::open(data.path() / "analytics.db", error);
    ASSERT_TRUE(queue) << error;
    EXPECT_TRUE(queue->quickCheck());
    EXPECT_EQ(queue->count(), 0);
}

}  // namespace
