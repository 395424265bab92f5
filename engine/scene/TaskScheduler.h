#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Task.h"

namespace engine {
class Component;
}

namespace engine::detail {

// One started task: the root coroutine (owned here), where the chain goes on,
// and what it waits for.
struct TaskState {
    std::uint64_t id = 0;
    Component* owner = nullptr;
    Task::Handle root;
    std::coroutine_handle<> resumeAt;
    WaitKind kind = WaitKind::None;
    double until = 0.0;
    const std::function<bool()>* predicate = nullptr;
    std::uint64_t suspendFrame = 0;
    bool stopped = false;
    bool running = false;
};

// Runs the scene's step-wise tasks. Stopping only marks a task; its coroutine
// frame is destroyed at the next sweep, never while it is running.
class TaskScheduler {
public:
    TaskScheduler() = default;
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Takes `task` over for `owner` and runs it up to its first wait.
    TaskHandle start(Component* owner, Task task);
    // Marks one task stopped; false when it is unknown or already over.
    bool stop(TaskHandle handle);
    // Marks every task of `owner` stopped.
    void stopOwnedBy(Component* owner);
    // Resumes every task whose wait is over (the frame's task stage).
    void run();
    // Destroys the frames of finished and stopped tasks that are not running.
    void sweep();
    // Destroys every task.
    void clear();
    // Tasks still waiting or running.
    std::size_t liveCount() const;

private:
    bool ready(TaskState& s);
    void resume(TaskState& s);
    void finish(TaskState& s);

    std::vector<std::unique_ptr<TaskState>> tasks_;
    std::uint64_t nextId_ = 1;
    int runDepth_ = 0;
};

}  // namespace engine::detail
