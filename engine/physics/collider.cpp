/*
 * Ties a collider's enabled time to its membership in the world's PhysicsWorld, and builds its
 * name for log lines.
 */
#include "engine/physics/collider.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace unseen {

void Collider::Reflect(TypeBuilder<Collider>& b) {
    b.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
}

std::string Collider::describe(const char* typeName) const {
    std::string text = std::string(typeName) + " on '" + gameObject().path() + "'";
    if (const Scene* scene = gameObject().scene()) text += " in scene '" + scene->name() + "'";
    return text;
}

void Collider::OnEnable() {
    // Kept so that OnDisable leaves the same server that was joined; null turns both steps into
    // no-ops.
    physics_ = world().services().Get<PhysicsWorld>();
    if (physics_) physics_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->RemoveCollider(*this);
    physics_ = nullptr;
}

}  // namespace unseen
