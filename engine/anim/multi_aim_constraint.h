#pragma once
// Turns a constrained object (an enemy's head, say) so that one of its axes points at a target
// object, blended by `weight` and held within yaw and pitch limits measured from the object's own
// unconstrained pose. Applied by the animation system after every animator, so it starts from the
// animated pose, and after LateUpdate, so the weight game code wrote this frame counts.
#include "engine/core/enum_names.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace unseen {

class AnimationSystem;

enum class AimAxis { X = 0, NegativeX = 1, Y = 2, NegativeY = 3, Z = 4, NegativeZ = 5 };
UNSEEN_ENUM_NAMES(AimAxis, {AimAxis::X, "X"}, {AimAxis::NegativeX, "NegativeX"}, {AimAxis::Y, "Y"},
                  {AimAxis::NegativeY, "NegativeY"}, {AimAxis::Z, "Z"}, {AimAxis::NegativeZ, "NegativeZ"})

class MultiAimConstraint : public Component {
public:
    Handle<GameObject> constrainedObject;  // none: this component's own object
    Handle<GameObject> sourceObject;        // the target aimed at
    AimAxis aimAxis = AimAxis::Z;
    float weight = 1;                         // 0 leaves the pose alone, 1 aims fully
    Vec2 yawLimits{-180, 180};                // degrees about the pose's up axis
    Vec2 pitchLimits{-90, 90};                // degrees, positive tilts down
    // Working state: the unconstrained local rotation and the rotation last written.
    Quat _baseRotation{};
    Quat _writtenRotation{};
    bool _hasBase = false;

    static void Reflect(TypeBuilder<MultiAimConstraint>& b);

    // Aims once; called by the animation system every frame.
    void Apply();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    AnimationSystem* system_ = nullptr;
};

}  // namespace unseen
