#pragma once
// Timed routines on a component (C++20 coroutines): co_await WaitForSeconds, WaitForSecondsRealtime,
// NextFrame, WaitTask or WaitRoutine. Started with Component::StartRoutine. A routine that throws (or
// awaits a task that threw) ends alone; the world logs one error naming its component.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "engine/core/task.h"

namespace unseen {

using RoutineHandle = uint64_t;  // 0 is no routine

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, Task, Routine };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double seconds = 0;    // relative, as given to the awaiter
    double until = 0;      // absolute, set by the scheduler
    bool fresh = false;    // the scheduler has not seen this wait yet
    std::shared_ptr<TaskStateBase> task;
    RoutineHandle routine = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr failure;  // what ended the routine early, read by the scheduler
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = wait;
        h.promise().wait.fresh = true;
    }
    // A task that failed fails the routine awaiting it.
    void await_resume() const {
        if (wait.kind == WaitKind::Task && wait.task && wait.task->failure) std::rethrow_exception(wait.task->failure);
    }
};
}  // namespace detail

// Scaled game time: stops while the time scale is 0.
inline detail::WaitAwaiter Wait(WaitKind kind, double seconds = 0) {
    detail::WaitAwaiter a;
    a.wait.kind = kind;
    a.wait.seconds = seconds;
    return a;
}
inline detail::WaitAwaiter WaitForSeconds(double seconds) { return Wait(WaitKind::ScaledSeconds, seconds); }
// Real time: goes on while the game is paused.
inline detail::WaitAwaiter WaitForSecondsRealtime(double seconds) { return Wait(WaitKind::RealSeconds, seconds); }
inline detail::WaitAwaiter NextFrame() { return Wait(WaitKind::NextFrame); }
template <class T>
detail::WaitAwaiter WaitTask(const Task<T>& task) {
    detail::WaitAwaiter a = Wait(WaitKind::Task);
    a.wait.task = task.state();
    return a;
}
inline detail::WaitAwaiter WaitRoutine(RoutineHandle routine) {
    detail::WaitAwaiter a = Wait(WaitKind::Routine);
    a.wait.routine = routine;
    return a;
}

}  // namespace unseen
