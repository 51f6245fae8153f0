#pragma once
// Bookkeeping of trigger overlaps between physics steps: which pairs began, went on or ended, and
// the leave reported at once when a collider goes away. Delivery may run game code that disables
// or destroys colliders; pairs are then marked dead in place, so the walk over them stays valid.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace unseen {

class Collider;

enum class TriggerEvent { Enter, Stay, Exit };

class TriggerContacts {
public:
    using DeliverFn = void (*)(void* context, TriggerEvent event, Collider& a, Collider& b);

    TriggerContacts(DeliverFn deliver, void* context);

    void Reserve(size_t pairs);
    // Collecting the overlaps of one step; a pair may be added more than once.
    void BeginStep() { found_.clear(); }
    void AddOverlap(uint64_t idA, Collider* a, uint64_t idB, Collider* b);
    // Reports leaves of the pairs that ended, then enters of new pairs and stays of old ones.
    void EndStep();
    // The collider with this id leaves every pair it is in, with a leave for each pair entered.
    void Remove(uint64_t id);

    size_t pairCount() const { return pairs_.size(); }
    bool Contains(uint64_t idA, uint64_t idB) const;

private:
    struct Pair {
        uint64_t lo, hi;
        Collider* a;  // the collider with id lo
        Collider* b;
        bool alive;
        bool entered;
        bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
        bool sameKey(const Pair& o) const { return lo == o.lo && hi == o.hi; }
    };
    struct Leave {
        Collider* a;
        Collider* b;
    };
    void compact();

    DeliverFn deliver_;
    void* context_;
    std::vector<Pair> pairs_;  // current overlaps, sorted
    std::vector<Pair> found_;  // this step's overlaps
    std::vector<Leave> leaves_;
    int busy_ = 0;  // delivery depth: pairs are only erased at depth 0
    bool hasDead_ = false;
};

}  // namespace unseen
