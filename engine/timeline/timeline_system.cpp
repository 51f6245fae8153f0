/*
 * Keeps the list of enabled players and steps them in the AfterUpdate phase. A step can enable or
 * disable players, so Remove only blanks entries while the list is being walked, and OnFrame
 * compacts it afterwards.
 */
#include "engine/timeline/timeline_system.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/timeline/timeline_asset.h"
#include "engine/timeline/timeline_player.h"

namespace unseen {

void TimelineSystem::Add(TimelinePlayer* player) {
    // A player listed twice would be stepped twice a frame.
    if (std::find(players_.begin(), players_.end(), player) == players_.end()) players_.push_back(player);
}

void TimelineSystem::Remove(TimelinePlayer* player) {
    auto it = std::find(players_.begin(), players_.end(), player);
    if (it == players_.end()) return;
    // Erasing here would shift the later players down a slot, and the loop in OnFrame would miss
    // one.
    if (iterating_) {
        *it = nullptr;
        holes_ = true;
    } else {
        players_.erase(it);
    }
}

void TimelineSystem::OnFrame(FramePhase phase, World& world) {
    if (phase != FramePhase::AfterUpdate) return;
    iterating_ = true;
    // Index loop with the size taken first: a signal may enable players, which join next frame.
    const size_t n = players_.size();
    for (size_t i = 0; i < n; ++i)
        if (TimelinePlayer* p = players_[i]) p->Step(world.time());
    iterating_ = false;
    if (holes_) {
        holes_ = false;
        players_.erase(std::remove(players_.begin(), players_.end(), nullptr), players_.end());
    }
}

void AttachTimelineSystem(World& world, TimelineSystem& system) {
    RegisterTimelineLoader(world.assets(), world.registry());
    world.services().Set<TimelineSystem>(&system);
    world.AddSystem(FramePhase::AfterUpdate, &system, TimelineSystem::kOrder);
}

}  // namespace unseen
