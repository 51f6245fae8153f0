/*
 * Steps coroutines by hand from a list of entries. Start takes over a coroutine and runs it to its
 * first wait, and ResumeReady later resumes the entries whose wait is over. Both go through
 * resume, which also turns relative waits into deadlines and hands finished or stopped routines to
 * end. Ended entries stay in the list, marked dead, until Compact erases them, so indexes hold
 * while routines run.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace unseen {

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    if (!owner || !owner->gameObject().activeInHierarchy()) {
        Log::Error("A routine cannot start on an inactive object" +
                   (owner ? " '" + owner->gameObject().path() + "'" : std::string()));
        h.destroy();
        return 0;
    }
    RoutineHandle id = nextId_++;
    entries_.push_back({id, owner, h, time_.frameCount, false, false});
    // The routine may finish inside this call, so the id returned can already belong to an ended
    // routine.
    resume(entries_.size() - 1);
    return id;
}

void RoutineScheduler::resume(size_t index) {
    Routine::Handle h = entries_[index].handle;
    entries_[index].running = true;
    h.resume();
    // The list may have grown while it ran; the index stays valid, references do not.
    Entry& e = entries_[index];
    // Cleared before end is called, since end does not destroy a running coroutine. The failure is
    // read first because it lives in the promise, which goes with the handle.
    e.running = false;
    if (h.done() && h.promise().failure) ReportFailure(e.owner, h.promise().failure);
    if (e.dead || h.done()) {
        end(e);
        return;
    }
    e.setFrame = time_.frameCount;
    RoutineWait& w = h.promise().wait;
    // Deadlines count from the clock at suspension: a 2.5 second wait begun at time 10 gives 12.5.
    // If the next pass comes at 12.6, a following wait counts from 12.6.
    if (w.fresh) {
        w.fresh = false;
        if (w.kind == WaitKind::ScaledSeconds) w.until = time_.time + w.seconds;
        else if (w.kind == WaitKind::RealSeconds) w.until = time_.unscaledTime + w.seconds;
    }
}

void RoutineScheduler::end(Entry& e) {
    e.dead = true;
    needsCompacting_ = true;
    // A routine that stops itself is not suspended, and destroying it then is undefined. It is
    // only marked dead here, and resume calls end again once control returns.
    if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
}

void RoutineScheduler::ReportFailure(const Component* owner, const std::exception_ptr& failure) {
    std::string what = "an unknown exception";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    const TypeInfo* type = owner ? owner->typeInfo() : nullptr;
    std::string where = "'" + (owner ? owner->gameObject().path() : std::string()) + "'";
    if (type) where += " (" + type->name + ")";
    Log::Error("A routine on " + where + " failed and was ended: " + what);
}

bool RoutineScheduler::ready(const Entry& e) const {
    if (time_.frameCount <= e.setFrame) return false;  // every wait lasts at least until the next frame
    const RoutineWait& w = e.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        case WaitKind::ScaledSeconds: return time_.time >= w.until;
        case WaitKind::RealSeconds: return time_.unscaledTime >= w.until;
        case WaitKind::Task: return !w.task || w.task->done.load(std::memory_order_acquire);
        // Handle 0 and routines already compacted away count as not running, so waiting on them
        // ends at the next frame.
        case WaitKind::Routine: return !IsRunning(w.routine);
    }
    return true;
}

void RoutineScheduler::ResumeReady() {
    // Taking the count first keeps routines started during this pass out of it.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = entries_[i];
        if (e.dead || e.running || !e.handle || !ready(e)) continue;
        resume(i);
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (handle == 0) return;
    for (auto& e : entries_)
        if (e.id == handle && !e.dead) {
            end(e);
            return;
        }
}

void RoutineScheduler::StopAllOf(Component* owner) {
    for (auto& e : entries_)
        if (e.owner == owner && !e.dead) end(e);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const auto& e : entries_)
        if (e.id == handle) return !e.dead;
    return false;
}

void RoutineScheduler::Compact() {
    if (!needsCompacting_) return;
    needsCompacting_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.dead && !e.running; });
}

void RoutineScheduler::DestroyAll() {
    // Entries that end has already destroyed hold a null handle, so none is destroyed twice.
    for (auto& e : entries_)
        if (e.handle) e.handle.destroy();
    entries_.clear();
}

}  // namespace unseen
