/*
 * Holds the enabled animators and aim constraints and runs them in one pass per frame, poses first
 * so that the aims work on the finished pose. An animation event fired in that pass can reach game
 * code that enables or disables objects, so both lists may change while they are being walked.
 * Additions go to the end and removals leave a null slot until the pass is over.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/multi_aim_constraint.h"
#include "engine/core/world.h"

namespace unseen {

// Erasing during the pass would move later entries down one place, so the loop would skip one and
// could run past the shortened list. An item that is not listed is ignored.
template <class T>
void AnimationSystem::RemoveFrom(std::vector<T*>& list, T* item, bool iterating, bool& holes) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    if (iterating) {
        *it = nullptr;
        holes = true;
    } else {
        list.erase(it);
    }
}

// A repeated Add is ignored, so one animator is not advanced twice in a frame. One removed and
// added again during the pass gets a new slot past the size already taken, and runs there from the
// next frame.
void AnimationSystem::Add(Animator* animator) {
    if (std::find(animators_.begin(), animators_.end(), animator) == animators_.end()) animators_.push_back(animator);
}
void AnimationSystem::Remove(Animator* animator) { RemoveFrom(animators_, animator, iterating_, holes_); }
void AnimationSystem::Add(MultiAimConstraint* constraint) {
    if (std::find(constraints_.begin(), constraints_.end(), constraint) == constraints_.end())
        constraints_.push_back(constraint);
}
void AnimationSystem::Remove(MultiAimConstraint* constraint) { RemoveFrom(constraints_, constraint, iterating_, holes_); }

void AnimationSystem::OnFrame(FramePhase phase, World& world) {
    if (phase != FramePhase::AfterUpdate) return;
    iterating_ = true;
    // Index loops with the sizes taken first: an event may enable objects whose animators join.
    const size_t animators = animators_.size();
    for (size_t i = 0; i < animators; ++i)
        if (Animator* a = animators_[i]) a->Evaluate(world.time());
    // Taken after the animators have run, so a constraint added by an animation event is still
    // applied this frame.
    const size_t constraints = constraints_.size();
    for (size_t i = 0; i < constraints; ++i)
        if (MultiAimConstraint* c = constraints_[i]) c->Apply();
    iterating_ = false;
    // One flag serves both lists, so both are swept.
    if (holes_) {
        holes_ = false;
        animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
        constraints_.erase(std::remove(constraints_.begin(), constraints_.end(), nullptr), constraints_.end());
    }
}

void RegisterAnimationLoaders(AssetStore& assets) {
    // The error parameter is left unused because LoadAnimationClipFile logs its own failure and
    // still returns a clip.
    assets.RegisterLoader<AnimationClip>([](const std::string& fullPath, std::string&) {
        return LoadAnimationClipFile(fullPath);
    });
    // The controller loader keeps this pointer to fetch the clips a controller names from the same
    // store, so the store must outlive the loader.
    AssetStore* store = &assets;
    assets.RegisterLoader<AnimatorController>([store](const std::string& fullPath, std::string&) {
        return LoadAnimatorControllerFile(fullPath, [store](const std::string& path, std::string& error) {
            return store->Load<AnimationClip>(path, error);
        });
    });
}

void AttachAnimationSystem(World& world, AnimationSystem& system) {
    RegisterAnimationLoaders(world.assets());
    world.services().Set<AnimationSystem>(&system);
    world.AddSystem(FramePhase::AfterUpdate, &system, AnimationSystem::kOrder);
}

}  // namespace unseen
