/*
 * In Awake, tells the physics world, if there is one, that kLayer ignores itself.
 */
#include "game/flow/SetPhysicsLayersMatrix.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace unseen {

void SetPhysicsLayersMatrix::Awake() {
    if (PhysicsWorld* physics = world().services().Get<PhysicsWorld>()) physics->SetLayerCollision(kLayer, kLayer, false);
}

}  // namespace unseen
