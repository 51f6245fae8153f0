/*
 * Feeds posted jobs to one worker thread through a locked queue; destruction lets the worker drain
 * that queue before joining.
 */
#include "engine/core/task.h"

namespace unseen {

TaskRunner::TaskRunner() : worker_([this] { Loop(); }) {}

TaskRunner::~TaskRunner() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    cv_.notify_all();
    worker_.join();
}

void TaskRunner::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    cv_.notify_one();
}

void TaskRunner::Loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, nothing left
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs with the mutex released, so Post never waits for a running job and a job may itself
        // post.
        job();
    }
}

}  // namespace unseen
