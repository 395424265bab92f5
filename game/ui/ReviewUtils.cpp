/*
 * Runs the review flow as tasks on one persistent component. Creation starts a task that makes the
 * manager a frame later; requests and launches first wait for that manager, so callers may use the
 * service at once. A request leaves its result in _playReviewInfo, and a launch passes it on and
 * clears it.
 */
#include "game/ui/ReviewUtils.h"

#include "engine/platform/Browser.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameLog.h"
#include "game/data/GlobalFunc.h"

namespace arcroll {
namespace {

engine::Ref<ReviewUtils> s_instance;

// A function-local static is built on first use, so a factory can be set at any point of startup.
std::function<std::unique_ptr<IReviewManager>()>& managerFactory() {
    static std::function<std::unique_ptr<IReviewManager>()> factory;
    return factory;
}

}  // namespace

void DesktopReviewManager::RequestReviewFlow(RequestDone done) {
    const std::string url = GlobalFunc::GetAppUrl();
    if (url.empty()) {
        done(nullptr, "no store page is configured");
        return;
    }
    // Answers before returning, so the waiting task finds its flag already set.
    done(std::make_shared<ReviewInfo>(ReviewInfo{url}), {});
}

void DesktopReviewManager::LaunchReviewFlow(std::shared_ptr<const ReviewInfo> info,
                                            std::function<void()> done) {
    // Without a prepared request the platform decides; on the desktop that is the store page anyway.
    const std::string url = info ? info->storeUrl : GlobalFunc::GetAppUrl();
    if (!url.empty()) {
        engine::Browser::openUrl(url);
    }
    done();
}

ReviewUtils* ReviewUtils::Instance() {
    if (ReviewUtils* self = s_instance.get()) {
        return self;
    }
    engine::GameObject* obj = engine::GameObject::create("ReviewUtils");
    engine::dontDestroyOnLoad(obj);
    return obj->addComponent<ReviewUtils>();
}

void ReviewUtils::SetManagerFactory(std::function<std::unique_ptr<IReviewManager>()> factory) {
    managerFactory() = std::move(factory);
}

void ReviewUtils::awake() {
    s_instance = this;
}

void ReviewUtils::start() {
    startTask(createManager());
}

void ReviewUtils::onDestroy() {
    // Only the registered instance clears the reference; another one going away leaves it alone.
    if (s_instance.get() == this) {
        s_instance = nullptr;
    }
}

engine::Task ReviewUtils::createManager() {
    // The review manager comes one frame after the service's first frame, as the platform's does.
    co_await engine::nextFrame();
    // The factory is read here once, so replacing it later does not touch a manager already made.
    const auto& factory = managerFactory();
    _reviewManager = factory ? factory() : std::make_unique<DesktopReviewManager>();
}

void ReviewUtils::RequestReviewInfo() {
    startTask(requestTask());
}

void ReviewUtils::Rate() {
    startTask(rateTask());
}

// The waits look through plain pointers: this compiler destroys what a co_await temporary captures
// twice, which would release a shared flag early.
engine::Task ReviewUtils::requestTask() {
    co_await engine::waitUntil([this] { return _reviewManager != nullptr; });
    // The callback shares ownership of the flag, so a late answer still writes to live memory
    // after this task is gone.
    auto answered = std::make_shared<bool>(false);
    const bool* done = answered.get();
    // The reference lets the callback notice that the component was destroyed before the answer
    // came.
    engine::Ref<ReviewUtils> self(this);
    _reviewManager->RequestReviewFlow(
        [self, answered](std::shared_ptr<const ReviewInfo> info, const std::string& error) {
            *answered = true;
            ReviewUtils* me = self.get();
            if (!me) {
                return;
            }
            if (!error.empty() || !info) {
                GameLog::Warn("ReviewUtils: the review request failed: " + error);
                me->_playReviewInfo = nullptr;
                return;
            }
            me->_playReviewInfo = std::move(info);
        });
    co_await engine::waitUntil([done] { return *done; });
}

engine::Task ReviewUtils::rateTask() {
    co_await engine::waitUntil([this] { return _reviewManager != nullptr; });
    auto finished = std::make_shared<bool>(false);
    const bool* done = finished.get();
    // With no kept request this passes null, which the manager accepts.
    _reviewManager->LaunchReviewFlow(_playReviewInfo, [finished] { *finished = true; });
    co_await engine::waitUntil([done] { return *done; });
    // Cleared only after the flow is over, so each launch needs a fresh request to have one.
    _playReviewInfo = nullptr;
}

}  // namespace arcroll
