#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace unseen {

class PhysicsWorld;

// Makes the collider on its object a moving body: simulated (falls, is pushed) or, when kinematic,
// moved only by its transform. Colliders on child objects follow the body as kinematic parts.
class Rigidbody : public Component {
public:
    bool isKinematic = false;
    float mass = 1.0f;
    bool useGravity = true;

    static void Reflect(TypeBuilder<Rigidbody>& b);

    void OnEnable() override;
    void OnDisable() override;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);

private:
    PhysicsWorld* physics_ = nullptr;
};

}  // namespace unseen
