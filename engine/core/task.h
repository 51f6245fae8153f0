#pragma once
// Work done off the main thread (file loads) whose result the main thread picks up: a routine awaits
// it with WaitTask, or code polls done(). Work that throws ends the task alone: it is done, failed()
// holds, result() is the default value, and a routine awaiting it fails in turn (the world logs one
// error naming the routine's component).
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace unseen {

struct TaskStateBase {
    std::atomic<bool> done{false};
    std::exception_ptr failure;  // set before done, when the work threw
    virtual ~TaskStateBase() = default;
};

template <class T>
struct TaskState : TaskStateBase {
    T result{};
};

template <class T>
class Task {
public:
    Task() = default;
    explicit Task(std::shared_ptr<TaskState<T>> s) : state_(std::move(s)) {}
    bool valid() const { return state_ != nullptr; }
    bool done() const { return state_ && state_->done.load(std::memory_order_acquire); }
    // Only once done(): the work threw.
    bool failed() const { return done() && state_->failure != nullptr; }
    // Only once done().
    T& result() const { return state_->result; }
    const std::shared_ptr<TaskState<T>>& state() const { return state_; }

private:
    std::shared_ptr<TaskState<T>> state_;
};

// One background worker; jobs run in the order given. Joined when destroyed.
class TaskRunner {
public:
    TaskRunner();
    ~TaskRunner();
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    template <class T>
    Task<T> Run(std::function<T()> work) {
        auto state = std::make_shared<TaskState<T>>();
        Post([state, work = std::move(work)] {
            try {
                state->result = work();
            } catch (...) {
                state->failure = std::current_exception();
            }
            state->done.store(true, std::memory_order_release);
        });
        return Task<T>(state);
    }

private:
    void Post(std::function<void()> job);
    void Loop();
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace unseen
