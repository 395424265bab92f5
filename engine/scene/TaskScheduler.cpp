/*
 * Drives started tasks from frame to frame. start runs a task to its first wait at once; after
 * that run tests each wait and resumes the tasks whose wait is over. Stopping, a throwing
 * predicate and reaching the end all go through finish, which only marks the state; sweep frees
 * the marked frames later. runDepth_ is above zero while resumed task code or frame destructors
 * run, and sweep then does nothing.
 */
#include "engine/scene/TaskScheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/platform/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Time.h"

namespace engine::detail {
namespace {

// Frame sums of a fixed step land a hair short of the exact value (120 × 1/120).
constexpr double kTimeSlack = 1e-9;

std::string ownerName(const Component* owner) {
    return owner ? owner->typeName() : std::string("(no owner)");
}

void logTaskFailure(const Component* owner, const char* what) {
    Log::error(ownerName(owner) + ".task failed: " + what);
}

}  // namespace

TaskScheduler::~TaskScheduler() {
    clear();
}

TaskHandle TaskScheduler::start(Component* owner, Task task) {
    if (!task || task.done()) {
        return {};
    }
    auto state = std::make_unique<TaskState>();
    state->id = nextId_++;
    state->owner = owner;
    state->root = task.release();
    state->root.promise().root = state.get();
    state->resumeAt = state->root;
    state->suspendFrame = Time::frameCount();
    if (owner) {
        ++owner->taskCount_;
    }
    // The state sits on the heap, so this pointer holds even when the first step starts more tasks
    // and tasks_ reallocates.
    TaskState* s = state.get();
    tasks_.push_back(std::move(state));
    resume(*s);
    return TaskHandle{s->id};
}

bool TaskScheduler::stop(TaskHandle handle) {
    for (auto& s : tasks_) {
        if (s->id == handle.id) {
            if (s->stopped || s->root.done()) {
                return false;
            }
            finish(*s);
            return true;
        }
    }
    return false;
}

void TaskScheduler::stopOwnedBy(Component* owner) {
    if (!owner || owner->taskCount_ == 0) {
        return;
    }
    for (auto& s : tasks_) {
        if (s->owner == owner && !s->stopped) {
            finish(*s);
        }
    }
}

// The stopped check makes a second call harmless: a task that stops itself and then ends lowers
// its owner's count once.
void TaskScheduler::finish(TaskState& s) {
    if (s.stopped) {
        return;
    }
    s.stopped = true;
    if (s.owner) {
        --s.owner->taskCount_;
    }
}

bool TaskScheduler::ready(TaskState& s) {
    if (Time::frameCount() <= s.suspendFrame) {
        return false;  // every wait lasts at least until the next frame
    }
    switch (s.kind) {
        case WaitKind::NextFrame:
        case WaitKind::None:
            return true;
        case WaitKind::Seconds:
            // A wait of 0.5 begun at time 2.0 has until = 2.5, and a clock at 2.4999999999 already
            // passes.
            return Time::time() + kTimeSlack >= s.until;
        case WaitKind::Realtime:
            return Time::unscaledTime() + kTimeSlack >= s.until;
        case WaitKind::Until:
            try {
                return !s.predicate || !*s.predicate || (*s.predicate)();
            } catch (const std::exception& e) {
                logTaskFailure(s.owner, e.what());
            } catch (...) {
                logTaskFailure(s.owner, "unknown exception");
            }
            // A predicate that throws ends its task, so the failure is logged once and not again
            // each frame.
            finish(s);
            return false;
    }
    return false;
}

void TaskScheduler::resume(TaskState& s) {
    // Cleared before the resume, because the predicate lives in an awaiter that goes away once the
    // coroutine moves on; the next wait fills both in again.
    s.kind = WaitKind::None;
    s.predicate = nullptr;
    s.running = true;
    ++runDepth_;
    s.resumeAt.resume();
    --runDepth_;
    s.running = false;
    if (s.root.done()) {
        if (auto error = s.root.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                logTaskFailure(s.owner, e.what());
            } catch (...) {
                logTaskFailure(s.owner, "unknown exception");
            }
        }
        finish(s);
    }
}

void TaskScheduler::run() {
    const std::size_t count = tasks_.size();  // tasks started now wait for the next frame
    for (std::size_t i = 0; i < count; ++i) {
        TaskState& s = *tasks_[i];
        if (!s.stopped && !s.running && ready(s)) {
            resume(s);
        }
    }
    sweep();
}

void TaskScheduler::sweep() {
    if (runDepth_ > 0) {
        return;
    }
    if (std::none_of(tasks_.begin(), tasks_.end(), [](const auto& s) { return s->stopped; })) {
        return;  // the common frame: nothing ended, nothing to free
    }
    // The list is settled before any frame is destroyed: a local's destructor
    // may start or stop tasks.
    std::vector<std::unique_ptr<TaskState>> dead;
    std::size_t kept = 0;
    // Stopped states move out and the others close up in order: with A and C stopped, A B C D
    // becomes B D.
    for (auto& s : tasks_) {
        if (s->stopped) {
            dead.push_back(std::move(s));
        } else {
            tasks_[kept++] = std::move(s);
        }
    }
    tasks_.resize(kept);
    ++runDepth_;
    for (auto& s : dead) {
        // A child Task held in its parent's frame goes with it, so destroying the root frees the
        // nested frames too.
        s->root.destroy();
    }
    --runDepth_;
}

void TaskScheduler::clear() {
    for (auto& s : tasks_) {
        finish(*s);
    }
    // sweep returns early above depth zero, so the count is reset for the frames to be freed here.
    runDepth_ = 0;
    sweep();
}

std::size_t TaskScheduler::liveCount() const {
    return static_cast<std::size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& s) { return !s->stopped; }));
}

}  // namespace engine::detail
