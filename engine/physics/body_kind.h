#pragma once
// How a collider takes part in the simulation, decided from the components on its object and its
// parents: the nearest Rigidbody or CharacterController above it owns it.
namespace unseen {

class Collider;
class GameObject;

enum class BodyKind {
    Static,     // no owner: level geometry (still follows its transform if moved)
    Kinematic,  // kinematic Rigidbody, or a part under a Rigidbody or CharacterController
    Dynamic,    // simulated Rigidbody on the collider's own object
    Character,  // the CharacterController's own capsule
};

// `owner` receives the object holding the Rigidbody or CharacterController (or the collider's own
// object for a static collider).
BodyKind ClassifyCollider(const Collider& collider, GameObject** owner = nullptr);

}  // namespace unseen
