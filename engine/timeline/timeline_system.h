#pragma once
// Moves every enabled, active timeline player once per frame, in FramePhase::AfterUpdate ahead of
// the animation system: what a timeline poses or switches this frame is seen by the animators,
// the camera rig, the UI and rendering of the same frame.
#include <vector>

#include "engine/core/frame_system.h"

namespace unseen {

class AssetStore;
class TimelinePlayer;
class TypeRegistry;
class World;

class TimelineSystem : public FrameSystem {
public:
    static constexpr int kOrder = -200;  // before the animation system (-100)

    void Add(TimelinePlayer* player);
    void Remove(TimelinePlayer* player);
    void OnFrame(FramePhase phase, World& world) override;

private:
    std::vector<TimelinePlayer*> players_;
    bool iterating_ = false;
    bool holes_ = false;  // entries removed during a frame are nulled, then dropped after it
};

// Puts `system` in the world's services and frame, and the timeline loader on its asset store.
void AttachTimelineSystem(World& world, TimelineSystem& system);

}  // namespace unseen
