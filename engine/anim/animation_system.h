#pragma once
// Runs every enabled animator, then every aim constraint, once per frame in FramePhase::AfterUpdate
// (after Update and LateUpdate, so the parameters and weights game code set this frame apply, and
// before the camera rig, UI layout and rendering, which run later in that phase or after it).
#include <vector>

#include "engine/core/frame_system.h"

namespace unseen {

class Animator;
class MultiAimConstraint;
class World;
class AssetStore;

class AnimationSystem : public FrameSystem {
public:
    // Runs ahead of the phase's other systems (camera rig, UI layout), which use the pose.
    static constexpr int kOrder = -100;

    void Add(Animator* animator);
    void Remove(Animator* animator);
    void Add(MultiAimConstraint* constraint);
    void Remove(MultiAimConstraint* constraint);
    void OnFrame(FramePhase phase, World& world) override;

private:
    template <class T>
    static void RemoveFrom(std::vector<T*>& list, T* item, bool iterating, bool& holes);
    std::vector<Animator*> animators_;
    std::vector<MultiAimConstraint*> constraints_;
    bool iterating_ = false;
    bool holes_ = false;  // entries removed during a frame are nulled, then dropped after it
};

// Registers the clip and controller loaders on `assets` (content-relative paths).
void RegisterAnimationLoaders(AssetStore& assets);
// Puts `system` in the world's services and frame, and the loaders on its asset store.
void AttachAnimationSystem(World& world, AnimationSystem& system);

}  // namespace unseen
