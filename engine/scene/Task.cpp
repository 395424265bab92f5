/*
 * Links nested coroutines into one chain, so that awaiting a Task acts like a call: the child
 * runs, its end hands control back to the parent, and its exception goes on there. The chain
 * shares one TaskState, in which suspendTask records where to go on and what to wait for; the
 * scheduler reads it when it decides whether to resume.
 */
#include "engine/scene/Task.h"

#include "engine/scene/TaskScheduler.h"
#include "engine/scene/Time.h"

namespace engine {

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
    if (auto parent = h.promise().continuation) {
        return parent;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Task::Awaiter::await_suspend(Handle parent) noexcept {
    // Handing the root down lets a wait deep in the chain reach the started task's state.
    child.promise().root = parent.promise().root;
    child.promise().continuation = parent;
    return child;
}

void Task::Awaiter::await_resume() {
    if (child && child.promise().error) {
        std::rethrow_exception(child.promise().error);
    }
}

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Task::~Task() {
    if (handle_) {
        handle_.destroy();
    }
}

namespace detail {

void suspendTask(TaskState* root, std::coroutine_handle<> at, WaitKind kind, double seconds,
                 const std::function<bool()>* predicate) {
    if (!root) {
        return;  // a task nobody started: it just stays suspended
    }
    root->resumeAt = at;
    root->kind = kind;
    // Borrowed from the awaiter in the suspended frame, so it is valid only until the resume.
    root->predicate = predicate;
    root->suspendFrame = Time::frameCount();
    switch (kind) {
        case WaitKind::Seconds:
            root->until = Time::time() + seconds;
            break;
        case WaitKind::Realtime:
            root->until = Time::unscaledTime() + seconds;
            break;
        default:
            root->until = 0.0;
            break;
    }
}

}  // namespace detail
}  // namespace engine
