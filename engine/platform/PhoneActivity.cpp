#include "engine/platform/PhoneActivity.h"

#include <fstream>
#include <mutex>
#include <system_error>

#include "engine/platform/Log.h"
#include "engine/storage/Paths.h"

namespace engine {
namespace {

struct ActivityState {
    std::mutex mutex;
    // Tells "nothing chosen yet" from a deliberate null, which current() must not replace.
    bool chosen = false;  // set once a stand-in was made or setCurrent ran
    std::unique_ptr<PhoneActivity> activity;
};

ActivityState& state() {
    static ActivityState s;
    return s;
}

}  // namespace

// The activity stays owned here, so the pointer is good only until setCurrent() replaces it.
PhoneActivity* PhoneActivity::current() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.chosen) {
        s.chosen = true;
#ifndef __ANDROID__
        s.activity = std::make_unique<DesktopPhoneActivity>(Paths::persistentDataPath());
#endif
    }
    return s.activity.get();
}

void PhoneActivity::setCurrent(std::unique_ptr<PhoneActivity> activity) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.chosen = true;
    s.activity = std::move(activity);
}

DesktopPhoneActivity::DesktopPhoneActivity(const std::filesystem::path& dataFolder) {
    std::error_code ec;
    const auto marker = dataFolder / kMarkerName;
    // A failed check also gives false, so an unreadable folder counts as a first run.
    if (std::filesystem::exists(marker, ec)) {
        return;
    }
    std::filesystem::create_directories(dataFolder, ec);
    std::ofstream out(marker);
    out << "installed\n";
    // Closed before the test so that a failed flush shows in the stream's state too.
    out.close();
    if (!out) {
        // Without the marker every run would look like the first; say so once.
        Log::warning("DesktopPhoneActivity: cannot write " + marker.string());
    }
    firstRun_ = true;
}

std::optional<std::string> DesktopPhoneActivity::callString(std::string_view method, std::string& error) {
    if (method == "getInstallReferrer") {
        return std::string();
    }
    // error is written only on failure; a successful call leaves it as it was.
    error = "no such method: " + std::string(method);
    return std::nullopt;
}

std::optional<bool> DesktopPhoneActivity::callBool(std::string_view method, std::string& error) {
    if (method == "checkIsFirstInstall") {
        return firstRun_;
    }
    if (method == "getIsOrganic") {
        return true;
    }
    error = "no such method: " + std::string(method);
    return std::nullopt;
}

}  // namespace engine
