#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;

namespace detail {
struct TaskState;
// What a suspended task waits for.
enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, Realtime, Until };
// Records the wait of the running task chain; defined by the scheduler.
void suspendTask(TaskState* root, std::coroutine_handle<> at, WaitKind kind, double seconds,
                 const std::function<bool()>* predicate);
}  // namespace detail

// A step-wise task: a coroutine that waits with co_await nextFrame(),
// waitSeconds(t), waitRealtime(t), waitUntil(pred) or on another Task.
// Start one with Component::startTask; it is owned by the scheduler from then on.
//     Task LoadLayer::loadAll() { while (!done()) co_await nextFrame(); }
// Write tasks as member functions or free functions taking their inputs by
// value: the captures of a lambda die with the lambda object, long before the
// task's later steps run.
class Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::TaskState* root = nullptr;     // the started task this step belongs to
        std::coroutine_handle<> continuation;  // the awaiting parent task, if any
        std::exception_ptr error;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    // Awaiting a Task runs it to its end as a sub-step (its failure is rethrown here).
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume();
    };

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    // True when the coroutine ran to its end (or there is none).
    bool done() const { return !handle_ || handle_.done(); }
    // True when this holds a coroutine.
    explicit operator bool() const { return static_cast<bool>(handle_); }

    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

    // The coroutine, for the scheduler.
    Handle handle() const { return handle_; }
    // Gives up ownership of the coroutine frame.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Task(Handle h) : handle_(h) {}
    Handle handle_;
};

// Identifies a started task (for stopping it). 0 means none.
struct TaskHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TaskHandle, TaskHandle) = default;
};

namespace detail {
// Shared shape of the waits: suspends the whole task chain and records why.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> predicate;

    bool await_ready() const { return kind == WaitKind::Until && (!predicate || predicate()); }
    void await_suspend(Task::Handle h) {
        suspendTask(h.promise().root, h, kind, seconds, kind == WaitKind::Until ? &predicate : nullptr);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the next frame's task stage.
inline detail::WaitAwaiter nextFrame() {
    return {detail::WaitKind::NextFrame, 0.0, {}};
}
// Resumes once `seconds` of scaled game time have passed (at least one frame later).
inline detail::WaitAwaiter waitSeconds(double seconds) {
    return {detail::WaitKind::Seconds, seconds, {}};
}
// Resumes once `seconds` of unscaled time have passed (ignores timeScale; at least one frame later).
inline detail::WaitAwaiter waitRealtime(double seconds) {
    return {detail::WaitKind::Realtime, seconds, {}};
}
// Goes on at once when `predicate` holds, otherwise checks it in each frame's task stage.
// GCC 12 destroys the temporaries of a co_await expression twice. Give the predicate only
// captures that own nothing (plain pointers, numbers): a captured shared_ptr or string
// would be released twice and read after it is freed.
inline detail::WaitAwaiter waitUntil(std::function<bool()> predicate) {
    return {detail::WaitKind::Until, 0.0, std::move(predicate)};
}

}  // namespace engine
