#pragma once
// Fades an aim constraint in as the tracked object comes near this object and out as it goes away:
// the enemy's head turns to follow the player only once the player is close.
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace unseen {

class MultiAimConstraint;

class DynamicMultiAimConstraintWeight : public Component {
public:
    Handle<MultiAimConstraint> multiAimConstraint;
    Handle<GameObject> targetObject;  // distance is measured from this object to it
    float minDistance = 1;            // m: at this distance or closer the weight goes to 1
    float maxDistance = 5;            // m: at this distance or farther the weight goes to 0
    float smoothSpeed = 5;            // per second: how fast the weight follows its target

    static void Reflect(TypeBuilder<DynamicMultiAimConstraintWeight>& b);

    void Update() override;

    // The weight the constraint moves toward at distance `d`.
    float TargetWeight(float d) const;
};

}  // namespace unseen
