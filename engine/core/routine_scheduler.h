#pragma once
// The timed routines of every component: started by Component::StartRoutine, resumed once a frame
// after the updates when their wait is over, ended with their owner. A routine that throws ends
// alone, with one error naming its component.
#include <exception>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace unseen {

class Component;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) { entries_.reserve(64); }
    ~RoutineScheduler() { DestroyAll(); }
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine until its first wait; 0 when it could not start (no owner, inactive owner).
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    // Resumes each routine whose wait is over (those started during this call wait for the next).
    void ResumeReady();
    // Forgets ended routines; call outside ResumeReady.
    void Compact();
    void DestroyAll();

private:
    struct Entry {
        RoutineHandle id;
        Component* owner;
        Routine::Handle handle;
        long setFrame;
        bool dead;
        bool running;
    };
    bool ready(const Entry& e) const;
    void resume(size_t index);
    void end(Entry& e);
    static void ReportFailure(const Component* owner, const std::exception_ptr& failure);

    const Time& time_;
    std::vector<Entry> entries_;
    RoutineHandle nextId_ = 1;
    bool needsCompacting_ = false;
};

}  // namespace unseen
