#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "engine/scene/Component.h"

namespace arcroll {

// Runs actions on the main thread that other threads (the ad bridge's
// callbacks) hand in. The queue is filled under its lock from any thread and
// drained once per frame; the actions run outside the lock, in order.
class AdsEventExecutor : public engine::Component {
public:
    // Creates the hidden, scene-surviving object "AdsEventExecutor" when no executor is alive.
    static void Initialize();
    // The live executor, or null.
    static AdsEventExecutor* Instance();
    // Queues `action` for the next frame; callable from any thread.
    static void ExecuteInUpdate(std::function<void()> action);
    // Whether actions wait for the next frame; callable from any thread.
    static bool HasQueued();

    static inline std::vector<std::function<void()>> adEventsQueue;
    static inline bool adEventsQueueEmpty = true;

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    static std::mutex& queueLock();
};

}  // namespace arcroll
