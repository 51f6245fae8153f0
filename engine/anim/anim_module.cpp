/*
 * Makes the animation components known to the type registry and puts one animation system into a
 * world.
 */
#include "engine/anim/anim_module.h"

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/multi_aim_constraint.h"

namespace unseen {

void RegisterAnimTypes(TypeRegistry& registry) {
    registry.Component<Animator>("Animator");
    registry.Component<MultiAimConstraint>("MultiAimConstraint");
}

// The world is given only a reference, so the context is the owner of the system.
void InstallAnim(ModuleContext& context) {
    AnimationSystem* system = context.Keep(std::make_unique<AnimationSystem>());
    AttachAnimationSystem(context.world, *system);
}

}  // namespace unseen
