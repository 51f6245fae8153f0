/*
 * Decides how physics treats a collider by walking up from its object to the nearest one with an
 * active Rigidbody or CharacterController, and reports that object as the owner.
 */
#include "engine/physics/body_kind.h"

#include "engine/core/component.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"

namespace unseen {

namespace {
bool Counts(const Component* c) { return c && c->enabled() && !c->destroyRequested(); }
}  // namespace

BodyKind ClassifyCollider(const Collider& collider, GameObject** owner) {
    GameObject& self = collider.gameObject();
    if (owner) *owner = &self;
    if (dynamic_cast<const CharacterController*>(&collider)) return BodyKind::Character;
    for (GameObject* o = &self; o; o = o->parent()) {
        auto* rb = o->GetComponent<Rigidbody>();
        auto* cc = o->GetComponent<CharacterController>();
        if (!Counts(rb)) rb = nullptr;
        if (!Counts(cc)) cc = nullptr;
        if (!rb && !cc) continue;
        if (owner) *owner = o;
        // Only a collider on the Rigidbody's own object is simulated. One on a child object, or a
        // MeshCollider, becomes Kinematic even under a non-kinematic body.
        bool simulated = rb && !rb->isKinematic && o == &self && !dynamic_cast<const MeshCollider*>(&collider);
        return simulated ? BodyKind::Dynamic : BodyKind::Kinematic;
    }
    return BodyKind::Static;
}

}  // namespace unseen
