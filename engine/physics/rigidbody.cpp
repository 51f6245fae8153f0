/*
 * Ties the component to the PhysicsWorld: enabling and disabling both have it rebuild the bodies
 * under the object, and velocity goes through the collider on the same object. Without a world or
 * a collider, reads give zero and writes do nothing.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace unseen {

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& b) {
    b.field("isKinematic", &Rigidbody::isKinematic).field("mass", &Rigidbody::mass).field("useGravity", &Rigidbody::useGravity);
}

void Rigidbody::OnEnable() {
    physics_ = world().services().Get<PhysicsWorld>();
    if (physics_) physics_->RebuildBodiesUnder(gameObject());
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->RebuildBodiesUnder(gameObject());
    // Cleared last, since the rebuild above still needs the pointer.
    physics_ = nullptr;
}

Vec3 Rigidbody::velocity() const {
    auto* collider = GetComponent<Collider>();
    return physics_ && collider ? physics_->BodyVelocity(*collider) : Vec3{};
}

void Rigidbody::setVelocity(Vec3 v) {
    if (auto* collider = GetComponent<Collider>(); physics_ && collider) physics_->SetBodyVelocity(*collider, v);
}

}  // namespace unseen
