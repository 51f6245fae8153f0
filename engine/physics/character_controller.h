#pragma once
// A capsule that moves by a displacement at once, sliding along walls, stepping up small ledges,
// refusing slopes steeper than its limit and keeping to the ground on the way down. It stays
// upright whatever its object's rotation. It is a collider too: trigger volumes see it, tagged and
// layered by its object.
#include <memory>

#include "engine/physics/collider.h"

class btCapsuleShape;

namespace unseen {

enum CollisionFlags : int {
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4,
};

class CharacterController : public Collider {
public:
    CharacterController();
    ~CharacterController() override;

    float height = 2.0f;
    float radius = 0.5f;
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  // degrees
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;

    static void Reflect(TypeBuilder<CharacterController>& b);

    CollisionFlags Move(Vec3 motion);
    // What the last Move achieved, over that frame's scaled time.
    Vec3 velocity() const { return velocity_; }
    bool isGrounded() const { return isGrounded_; }
    CollisionFlags collisionFlags() const { return static_cast<CollisionFlags>(collisionFlags_); }

    std::unique_ptr<btCollisionShape> CreateShape(Vec3 worldScale) const override;
    void AppendLocalTriangles(TriangleList& out) const override;
    bool ignoresRotation() const override { return true; }

private:
    Vec3 velocity_{};
    bool isGrounded_ = false;
    int collisionFlags_ = 0;
    bool warnedBadMove_ = false;
};

}  // namespace unseen
