/*
 * Turns each step's raw overlaps into enter, stay and leave calls by comparing them with the
 * sorted pairs of the step before. AddOverlap collects into found_; EndStep merges that with
 * pairs_, swaps the two and delivers. Handlers may call Remove in the middle of a delivery, so
 * pairs are flagged dead and erased only once the outermost delivery has finished.
 */
#include "engine/physics/trigger_contacts.h"

#include <algorithm>

namespace unseen {

TriggerContacts::TriggerContacts(DeliverFn deliver, void* context) : deliver_(deliver), context_(context) {
    Reserve(64);
}

void TriggerContacts::Reserve(size_t pairs) {
    pairs_.reserve(pairs);
    found_.reserve(pairs);
    leaves_.reserve(pairs);
}

void TriggerContacts::AddOverlap(uint64_t idA, Collider* a, uint64_t idB, Collider* b) {
    if (idA == idB) return;
    // Lower id first, so (7, 3) and (3, 7) make the same key; each collider moves along with its
    // id.
    if (idA > idB) {
        std::swap(idA, idB);
        std::swap(a, b);
    }
    found_.push_back({idA, idB, a, b, true, false});
}

bool TriggerContacts::Contains(uint64_t idA, uint64_t idB) const {
    if (idA > idB) std::swap(idA, idB);
    Pair key{idA, idB, nullptr, nullptr, true, false};
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key);
    return it != pairs_.end() && it->sameKey(key) && it->alive;
}

void TriggerContacts::EndStep() {
    std::sort(found_.begin(), found_.end());
    found_.erase(std::unique(found_.begin(), found_.end(), [](const Pair& x, const Pair& y) { return x.sameKey(y); }),
                 found_.end());
    // Walk both sorted lists together: old-only pairs ended, shared pairs carry their state on.
    leaves_.clear();
    // With old pairs {1,2}, {1,5} and found pairs {1,2}, {3,4}: {1,2} stays, {1,5} gets a leave,
    // and {3,4}, which the walk does not reach, keeps entered false and so gets an enter.
    size_t i = 0, j = 0;
    while (i < pairs_.size()) {
        if (j < found_.size() && found_[j] < pairs_[i]) {
            ++j;
        } else if (j < found_.size() && found_[j].sameKey(pairs_[i])) {
            found_[j].entered = pairs_[i].entered;
            ++i;
            ++j;
        } else {
            if (pairs_[i].alive && pairs_[i].entered) leaves_.push_back({pairs_[i].a, pairs_[i].b});
            ++i;
        }
    }
    pairs_.swap(found_);
    found_.clear();

    ++busy_;
    // Leaves first: stepping from one volume straight into another reads as leave, then enter.
    for (size_t k = 0; k < leaves_.size(); ++k) deliver_(context_, TriggerEvent::Exit, *leaves_[k].a, *leaves_[k].b);
    const size_t n = pairs_.size();  // no pair is added while delivering
    for (size_t k = 0; k < n; ++k) {
        if (!pairs_[k].alive) continue;
        TriggerEvent event = pairs_[k].entered ? TriggerEvent::Stay : TriggerEvent::Enter;
        // Set before the call: if the handler removes one of the two colliders, Remove sees the
        // pair as entered and reports its leave.
        pairs_[k].entered = true;
        deliver_(context_, event, *pairs_[k].a, *pairs_[k].b);
    }
    --busy_;
    compact();
}

void TriggerContacts::Remove(uint64_t id) {
    ++busy_;  // a leave handler may remove more colliders; compact once they are all done
    for (size_t k = 0; k < pairs_.size(); ++k) {
        Pair& p = pairs_[k];
        if (!p.alive || (p.lo != id && p.hi != id)) continue;
        p.alive = false;
        hasDead_ = true;
        // A pair whose enter has not been delivered yet goes silently.
        if (p.entered) deliver_(context_, TriggerEvent::Exit, *p.a, *p.b);
    }
    --busy_;
    compact();
}

void TriggerContacts::compact() {
    if (busy_ > 0 || !hasDead_) return;
    hasDead_ = false;
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), [](const Pair& p) { return !p.alive; }), pairs_.end());
}

}  // namespace unseen
