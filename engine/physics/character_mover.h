#pragma once
// Collide-and-slide for an upright capsule on Bullet convex sweeps: lift by the step height, slide
// along what the sideways move meets, then settle down onto the ground (further than the move when
// the capsule stood on ground, so it keeps to slopes and stairs on the way down). A climb that ends
// on a surface steeper than the slope limit is redone without the lift.
#include "engine/core/math.h"

class btCapsuleShape;

namespace unseen {

class Collider;
class PhysicsWorld;

struct MoverSettings {
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  // degrees
};

struct MoveResult {
    Vec3 center{};
    int flags = 0;  // CollisionFlags
};

// `sweepShape` is the capsule grown by the skin width; the capsule ends `skin` away from what it meets.
MoveResult MoveCapsule(PhysicsWorld& physics, const Collider& self, const btCapsuleShape& sweepShape,
                       const MoverSettings& settings, Vec3 startCenter, Vec3 motion, bool wasGrounded);

}  // namespace unseen
