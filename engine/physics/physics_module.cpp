/*
 * Registers the physics component types and gives a world its PhysicsWorld, both as the service
 * colliders look up and as a system run in the physics phase.
 */
#include "engine/physics/physics_module.h"

#include "engine/physics/character_controller.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"

namespace unseen {

void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.Component<Collider>("Collider");  // first: the shapes inherit its fields
    registry.Component<BoxCollider>("BoxCollider");
    registry.Component<SphereCollider>("SphereCollider");
    registry.Component<CapsuleCollider>("CapsuleCollider");
    registry.Component<MeshCollider>("MeshCollider");
    registry.Component<CharacterController>("CharacterController");
    registry.Component<Rigidbody>("Rigidbody");
}

void InstallPhysics(ModuleContext& context) {
    // The context takes ownership; the service and the system share the one pointer, so colliders
    // join the same server that the frame steps.
    auto* physics = context.Keep(std::make_unique<PhysicsWorld>(context.world));
    context.world.services().Set<PhysicsWorld>(physics);
    context.world.AddSystem(FramePhase::Physics, physics);
}

}  // namespace unseen
