/*
 * Runs the Firebase dependency check off the main thread and reports its outcome once. The main
 * thread reads the hub state and starts the worker; the worker stores the answer and then the
 * status, and update polls that status each frame until it can log. Both teardown paths join the
 * worker, because it writes to this object.
 */
#include "game/analytics/FirebaseSDK.h"

#include "engine/analytics/Analytics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/GameLog.h"

namespace arcroll {
namespace {
engine::Ref<FirebaseSDK> s_instance;
constexpr const char* kAvailable = "Available";
}  // namespace

FirebaseSDK* FirebaseSDK::Instance() {
    return s_instance.get();
}

const char* FirebaseSDK::StatusName(Status status) {
    switch (status) {
        case Status::INIT:
            return "INIT";
        case Status::READY:
            return "READY";
        case Status::FAILED:
            return "FAILED";
    }
    return "";
}

std::string FirebaseSDK::CheckDependencies(bool hubOpen) {
    return hubOpen ? kAvailable : "UnavailableOther";
}

void FirebaseSDK::awake() {
    // A second component removes its whole object and leaves the first one registered.
    if (s_instance && s_instance.get() != this) {
        engine::destroy(gameObject());  // one per process
        return;
    }
    s_instance = this;
}

void FirebaseSDK::start() {
    if (s_instance.get() != this) {
        return;
    }
    GameLog::Debug("(GameLog)=>初始化Firebase");
    // Read before the thread starts, so the worker gets a plain copy and never calls the hub.
    const bool hubOpen = engine::analytics::Analytics::isOpen();
    worker_ = std::thread([this, hubOpen] {
        std::string answer = CheckDependencies(hubOpen);
        if (answer != kAvailable) {
            // Asked to fix its dependencies, the stand-in checks once more.
            answer = CheckDependencies(hubOpen);
        }
        answer_ = answer;
        status_ = answer == kAvailable ? Status::READY : Status::FAILED;
    });
}

void FirebaseSDK::update() {
    const Status status = status_.load();
    if (logged_ || status == Status::INIT) {
        return;
    }
    // Set before either outcome is logged, so a failure is also reported just once.
    logged_ = true;
    if (status == Status::FAILED) {
        GameLog::Error("Could not resolve all Firebase dependencies: " + answer_);
        return;
    }
    GameLog::Debug(std::string("firebase初始化1:") + StatusName(status));
    GameLog::Debug(std::string("firebase初始化2:") + StatusName(status));
}

// Destroying a std::thread that is still joinable ends the process, so this covers a teardown
// without onDestroy.
FirebaseSDK::~FirebaseSDK() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

void FirebaseSDK::onDestroy() {
    if (worker_.joinable()) {
        worker_.join();
    }
    if (s_instance.get() == this) {
        s_instance = nullptr;
    }
}

}  // namespace arcroll
