/*
 * Checks that a text is a web address and starts an external opener program with it as a child
 * process. openUrl() runs the check first, copies the program name under the mutex it shares with
 * setOpenerProgram(), spawns the child and leaves the waiting to a detached thread. A true result
 * therefore means that the opener started, not that a page was shown.
 */
#include "engine/platform/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/Log.h"

extern char** environ;

namespace engine::Browser {
namespace {

std::mutex g_mutex;
std::string g_program = "xdg-open";

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
    std::size_t rest = 0;
    if (startsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (startsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (url.size() == rest) {
        return false;
    }
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // Without the unsigned cast, UTF-8 bytes above 0x7f could be negative and would be refused
        // as control characters.
        if (u <= 0x20 || u == 0x7f) {
            return false;
        }
    }
    return true;
}

bool openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) {
        Log::warning("Browser: refused to open a non-web address");
        return false;
    }
    std::string program;
    {
        std::lock_guard lock(g_mutex);
        program = g_program;
    }
    std::string arg(url);
    std::vector<char*> argv{program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so the message is made from `rc` and not from
    // errno.
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::error("Browser: cannot start " + program + ": " + std::strerror(rc));
        return false;
    }
    // Reap the opener in the background so no zombie stays behind.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void setOpenerProgram(std::string program) {
    std::lock_guard lock(g_mutex);
    g_program = program.empty() ? "xdg-open" : std::move(program);
}

}  // namespace engine::Browser
