#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "engine/scene/Component.h"

namespace arcroll {

// Whether Firebase can take events. Its dependency check runs on a worker
// thread that only sets the status; the component logs the outcome on the
// main thread. One per process, kept across scene changes.
class FirebaseSDK : public engine::Component {
public:
    enum class Status { INIT = 0, READY = 1, FAILED = 2 };

    static FirebaseSDK* Instance();
    ~FirebaseSDK() override;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    Status firebaseStatus() const { return status_.load(); }
    // The status's name ("READY").
    static const char* StatusName(Status status);

    // The dependency check of the desktop stand-in: "Available" when the analytics hub keeps events.
    static std::string CheckDependencies(bool hubOpen);

private:
    std::atomic<Status> status_{Status::INIT};
    std::string answer_;  // written by the worker before the status, read after it
    std::thread worker_;
    bool logged_ = false;
};

}  // namespace arcroll
