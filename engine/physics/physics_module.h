#pragma once
#include "engine/core/reflection.h"
#include "engine/platform/module_context.h"

namespace unseen {

// Collider, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, Rigidbody, CharacterController.
void RegisterPhysicsTypes(TypeRegistry& registry);
// The PhysicsWorld service, stepped in the frame's physics phase.
void InstallPhysics(ModuleContext& context);

}  // namespace unseen
