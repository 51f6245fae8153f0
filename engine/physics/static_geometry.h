#pragma once
// The level's fixed collision geometry as world-space triangles, for baking navigation meshes:
// every active, enabled, solid collider that no Rigidbody or CharacterController owns, plus every
// MeshCollider. Works with or without a PhysicsWorld service.
#include <vector>

namespace unseen {

class World;

// Appends to `vertices` (x, y, z per vertex) and `triangles` (three vertex indices each, counted
// from the start of `vertices`). Triangles face outward (counter-clockwise seen from outside).
void GatherStaticGeometry(World& world, std::vector<float>& vertices, std::vector<int>& triangles);

}  // namespace unseen
