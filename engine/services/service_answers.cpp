/*
 * Passes answers from any thread to the frame that delivers them. Post fills inbox_ under the
 * lock, and DeliverFrame moves that into waiting_ and counts each entry down. Due answers run with
 * the lock released, so they can call Post themselves.
 */
#include "engine/services/service_answers.h"

#include <utility>

#include "engine/core/world.h"

namespace unseen {

ServiceAnswers::ServiceAnswers(World* world) : world_(world) {
    if (world_) world_->AddSystem(FramePhase::Input, this, kFrameOrder);
}

ServiceAnswers::~ServiceAnswers() {
    if (world_) world_->RemoveSystem(this);
}

void ServiceAnswers::Post(std::function<void()> answer, int framesLater) {
    std::lock_guard<std::mutex> lock(inboxMutex_);
    inbox_.push_back({std::move(answer), framesLater < 1 ? 1 : framesLater});
}

size_t ServiceAnswers::pending() const {
    std::lock_guard<std::mutex> lock(inboxMutex_);
    // The lock does not guard waiting_, so call this on the delivering thread. Answers already
    // moved to due_ are not counted.
    return inbox_.size() + waiting_.size();
}

void ServiceAnswers::DeliverFrame() {
    {
        std::lock_guard<std::mutex> lock(inboxMutex_);
        for (Entry& e : inbox_) waiting_.push_back(std::move(e));
        inbox_.clear();
    }
    if (waiting_.empty()) return;
    // Both sides keep their order: with 1, 3 and 1 frames left, the first and third go to due_ and
    // the second moves to index 0 with 2 left.
    size_t kept = 0;
    for (Entry& e : waiting_) {
        if (--e.framesLeft <= 0) due_.push_back(std::move(e));
        else waiting_[kept++] = std::move(e);
    }
    waiting_.erase(waiting_.begin() + static_cast<long>(kept), waiting_.end());
    // An answer may post another; that one goes to the inbox and waits for the next frame.
    for (Entry& e : due_) e.answer();
    due_.clear();
}

void ServiceAnswers::OnFrame(FramePhase, World&) { DeliverFrame(); }

}  // namespace unseen
