#include "game/ads/AdsEventExecutor.h"

#include <exception>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/core/GameLog.h"

namespace arcroll {
namespace {
engine::Ref<AdsEventExecutor> s_instance;
}

std::mutex& AdsEventExecutor::queueLock() {
    // Constant-initialised, so it outlives the bridge's worker, which may still hand in a message at exit.
    static constinit std::mutex lock;
    return lock;
}

void AdsEventExecutor::Initialize() {
    if (s_instance) {
        return;
    }
    engine::GameObject* obj = engine::GameObject::create("AdsEventExecutor");
    engine::dontDestroyOnLoad(obj);
    obj->addComponent<AdsEventExecutor>();
}

AdsEventExecutor* AdsEventExecutor::Instance() {
    return s_instance.get();
}

void AdsEventExecutor::ExecuteInUpdate(std::function<void()> action) {
    std::lock_guard guard(queueLock());
    adEventsQueue.push_back(std::move(action));
    adEventsQueueEmpty = false;
}

bool AdsEventExecutor::HasQueued() {
    std::lock_guard guard(queueLock());
    return !adEventsQueueEmpty;
}

void AdsEventExecutor::awake() {
    if (!s_instance) {
        s_instance = this;
    }
}

void AdsEventExecutor::update() {
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard guard(queueLock());
        if (adEventsQueueEmpty) {
            return;
        }
        actions.swap(adEventsQueue);
        adEventsQueueEmpty = true;
    }
    // Outside the lock: an action may queue the next one.
    for (auto& action : actions) {
        if (!action) {
            continue;
        }
        // One failing callback must not drop the ones queued behind it.
        try {
            action();
        } catch (const std::exception& e) {
            GameLog::Error(std::string("AdsEventExecutor.Update异常:") + e.what());
        }
    }
}

void AdsEventExecutor::onDestroy() {
    if (s_instance.get() == this) {
        s_instance = nullptr;
        // What is still queued belongs to a game that is gone.
        std::lock_guard guard(queueLock());
        adEventsQueue.clear();
        adEventsQueueEmpty = true;
    }
}

}  // namespace arcroll
