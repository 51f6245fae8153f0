/*
 * Each update measures the distance to the target, maps it to a weight between 0 and 1, and moves
 * the constraint's weight part of the way there.
 */
#include "game/enemy/DynamicMultiAimConstraintWeight.h"

#include "engine/anim/multi_aim_constraint.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace unseen {

void DynamicMultiAimConstraintWeight::Reflect(TypeBuilder<DynamicMultiAimConstraintWeight>& b) {
    b.field("multiAimConstraint", &DynamicMultiAimConstraintWeight::multiAimConstraint)
        .field("targetObject", &DynamicMultiAimConstraintWeight::targetObject)
        .field("minDistance", &DynamicMultiAimConstraintWeight::minDistance)
        .field("maxDistance", &DynamicMultiAimConstraintWeight::maxDistance)
        .field("smoothSpeed", &DynamicMultiAimConstraintWeight::smoothSpeed);
}

float DynamicMultiAimConstraintWeight::TargetWeight(float d) const {
    // Equal bounds would make the divisor below zero.
    if (minDistance == maxDistance) return 0;
    // Clamped by hand, low bound first: the bounds may come from content in either order.
    if (d < minDistance) d = minDistance;
    else if (d > maxDistance) d = maxDistance;
    // With bounds 1 and 5, a distance of 3 gives (3 - 5) / (1 - 5) = 0.5. With them swapped to 5
    // and 1 the result is a step: 1 below 5, 0 from 5 on.
    return Clamp01((d - maxDistance) / (minDistance - maxDistance));
}

void DynamicMultiAimConstraintWeight::Update() {
    MultiAimConstraint* constraint = multiAimConstraint.get();
    GameObject* target = targetObject.get();
    if (!constraint || !target) {
        Log::Warning("Multi-Aim Constraint or Target Object is not assigned.");
        return;
    }
    const float d = Distance(transform().position(), target->transform().position());
    // Covers a fraction of the remaining gap: smoothSpeed 5 at 0.02 s closes a tenth of it.
    constraint->weight = LerpF(constraint->weight, TargetWeight(d), smoothSpeed * world().time().deltaTime);
}

}  // namespace unseen
