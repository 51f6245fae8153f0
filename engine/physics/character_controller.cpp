/*
 * Turns a requested displacement into a collided one for an upright capsule. Move turns away
 * unusable input, hands a capsule grown by the skin to MoveCapsule, then writes the result to the
 * transform and the Bullet body. The grounded flag left by one call feeds the next, where it
 * allows the step lift and the reach down to the ground.
 */
#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"

namespace unseen {

namespace {

// Bullet measures a capsule between its cap centres, height runs tip to tip: height 2 with radius
// 0.5 gives 1. A height under two radii gives 0, a plain sphere.
float CylinderPart(float height, float radius) { return std::max(height - 2 * radius, 0.0f); }

}  // namespace

CharacterController::CharacterController() = default;
CharacterController::~CharacterController() = default;

void CharacterController::Reflect(TypeBuilder<CharacterController>& b) {
    b.base<Collider>()
        .field("height", &CharacterController::height)
        .field("radius", &CharacterController::radius)
        .field("stepOffset", &CharacterController::stepOffset)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("skinWidth", &CharacterController::skinWidth)
        .field("minMoveDistance", &CharacterController::minMoveDistance)
        .state("isGrounded", &CharacterController::isGrounded_)
        .state("velocity", &CharacterController::velocity_)
        .state("collisionFlags", &CharacterController::collisionFlags_);
}

std::unique_ptr<btCollisionShape> CharacterController::CreateShape(Vec3) const {
    // Negated so that a NaN radius is refused too.
    if (!(radius > 0)) return nullptr;
    return std::make_unique<btCapsuleShape>(radius, CylinderPart(height, radius));
}

void CharacterController::AppendLocalTriangles(TriangleList& out) const {
    AppendCapsuleTriangles(center, radius, height, out);
}

CollisionFlags CharacterController::Move(Vec3 motion) {
    const float dt = world().time().deltaTime;
    Transform& t = transform();
    if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
        // A broken move (a division by a zero frame time upstream) must not carry the body off.
        if (!warnedBadMove_) Log::Warning(describe("CharacterController") + ": Move ignored a non-finite motion");
        warnedBadMove_ = true;
        return None;
    }
    // isGrounded_ stays as it was: no ground was tested, and clearing it would cost the next move
    // its step lift.
    if (motion.magnitude() < minMoveDistance) {
        velocity_ = {};
        collisionFlags_ = None;
        return None;
    }
    const Vec3 start = t.position();
    PhysicsWorld* physics = this->physics();
    // Colliders still queued enter Bullet here; the sweep would otherwise pass through them.
    if (physics) physics->FlushPending();
    if (!physics || !body() || !(radius > 0)) {
        // Nothing to collide with: the move happens as asked.
        t.setPosition(start + motion);
        velocity_ = dt > 0 ? motion / dt : Vec3{};
        collisionFlags_ = None;
        isGrounded_ = false;
        return None;
    }
    const float skin = std::max(skinWidth, 0.0f);
    // The sweep shape is the capsule grown by the skin; made again only when the sizes change.
    btCapsuleShape sweep(radius + skin, CylinderPart(height, radius));
    MoveResult r = MoveCapsule(*physics, *this, sweep, {stepOffset, slopeLimit}, start + center, motion, isGrounded_);
    t.setPosition(r.center - center);
    // Without this, queries made before the next physics step would meet the capsule at its old
    // place.
    physics->SyncBody(*this);
    // Uses the distance covered, not the one asked for: 0.05 covered in 0.02 s gives 2.5.
    velocity_ = dt > 0 ? (t.position() - start) / dt : Vec3{};
    collisionFlags_ = r.flags;
    isGrounded_ = (r.flags & Below) != 0;
    return static_cast<CollisionFlags>(r.flags);
}

}  // namespace unseen
