#include "engine/physics/character_mover.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/character_controller.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace unseen {

namespace {

constexpr float kContactGap = 0.001f;  // left between the grown capsule and what it meets
constexpr int kSlideIterations = 4;

float Flat(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

struct SweepHit {
    bool hit = false;
    float fraction = 1;
    Vec3 normal{};
    Vec3 point{};
};

class MoverSweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    MoverSweepCallback(const PhysicsWorld& physics, const Collider& self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), physics_(physics), self_(self), direction_(to - from) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return physics_.BlocksMover(self_, *static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface we are moving away from does not stop us (we may be resting against it).
        if (n.dot(direction_) >= 0) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

private:
    const PhysicsWorld& physics_;
    const Collider& self_;
    btVector3 direction_;
};

class MoverRayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    MoverRayCallback(const PhysicsWorld& physics, const Collider& self, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), physics_(physics), self_(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return physics_.BlocksMover(self_, *static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

private:
    const PhysicsWorld& physics_;
    const Collider& self_;
};

class Mover {
public:
    Mover(PhysicsWorld& physics, const Collider& self, const btCapsuleShape& shape, const MoverSettings& s)
        : physics_(physics), self_(self), shape_(shape), bottom_(shape.getHalfHeight() + shape.getRadius()),
          stepOffset_(std::max(s.stepOffset, 0.0f)),
          walkableY_(std::cos(Clamp(s.slopeLimit, 0.0f, 90.0f) * kDegToRad) - 1e-4f) {}

    MoveResult Run(Vec3 start, Vec3 motion, bool wasGrounded) {
        const float vertical = motion.y;
        const Vec3 horizontal{motion.x, 0, motion.z};
        const bool walking = horizontal.sqrMagnitude() > 1e-12f;
        const float lift = walking && wasGrounded && vertical <= 0 ? stepOffset_ : 0.0f;
        Attempt a = attempt(start, horizontal, vertical, lift, wasGrounded);
        if (a.climbedSteep) {
            a = attempt(start, horizontal, vertical, 0.0f, wasGrounded);
        } else if (lift > 0 && Flat(a.end - start) < 0.5f * Flat(horizontal)) {
            // Lifted by the step offset, the capsule's top may catch a low lintel or beam it fits
            // under when it walks on the floor: keep whichever try got farther.
            Attempt flat = attempt(start, horizontal, vertical, 0.0f, wasGrounded);
            if (Flat(flat.end - start) > Flat(a.end - start)) a = flat;
        }
        return {a.end, a.flags};
    }

private:
    struct Attempt {
        Vec3 end{};
        int flags = 0;
        bool climbedSteep = false;
    };

    bool walkable(Vec3 normal) const { return normal.y >= walkableY_; }

    // Sweeps from `pos` by `delta` and moves `pos` as far as it may go.
    SweepHit sweepMove(Vec3& pos, Vec3 delta) const {
        SweepHit h;
        float length = delta.magnitude();
        if (length < 1e-7f) return h;
        btVector3 from = ToBt(pos), to = ToBt(pos + delta);
        MoverSweepCallback cb(physics_, self_, from, to);
        physics_.collisionWorld().convexSweepTest(&shape_, btTransform(btQuaternion::getIdentity(), from),
                                                  btTransform(btQuaternion::getIdentity(), to), cb, 0);
        if (!cb.hasHit()) {
            pos += delta;
            return h;
        }
        h.hit = true;
        h.fraction = cb.m_closestHitFraction;
        h.normal = FromBt(cb.m_hitNormalWorld).normalized();
        h.point = FromBt(cb.m_hitPointWorld);
        float travel = std::max(0.0f, h.fraction * length - kContactGap);
        pos += delta * (travel / length);
        return h;
    }

    // A contact on an edge reports a slanted normal; the surface just beside the contact, on
    // either side of the edge, tells whether the capsule stands on a step top or on a steep slope.
    bool groundWalkable(const SweepHit& h) const {
        if (walkable(h.normal)) return true;
        Vec3 across = Vec3{h.normal.x, 0, h.normal.z}.normalized() * 0.02f;
        for (Vec3 side : {across * -1.0f, across}) {
            btVector3 from = ToBt(h.point + side + Vec3{0, 0.05f, 0});
            btVector3 to = ToBt(h.point + side - Vec3{0, 0.05f, 0});
            MoverRayCallback cb(physics_, self_, from, to);
            physics_.collisionWorld().rayTest(from, to, cb);
            if (cb.hasHit() && walkable(FromBt(cb.m_hitNormalWorld).normalized())) return true;
        }
        return false;
    }

    void slide(Vec3& pos, Vec3 move, int& flags) const {
        const Vec3 intended = move;
        for (int i = 0; i < kSlideIterations && move.sqrMagnitude() > 1e-12f; ++i) {
            SweepHit h = sweepMove(pos, move);
            if (!h.hit) return;
            Vec3 left = move * (1.0f - h.fraction);
            Vec3 n = h.normal;
            if (!walkable(n)) {
                flags |= Sides;
                // Walls and steep slopes push back only sideways: no climbing up them, no sinking.
                n = Vec3{n.x, 0, n.z}.normalized();
                if (n.sqrMagnitude() == 0) return;
            }
            left -= n * Dot(left, n);
            if (Dot(left, intended) <= 0) return;  // pushed back: stop rather than jitter in a corner
            // Step off the wall a hair: a slide that starts touching it (the end of a railing the
            // capsule rests against) hits it again at once and would never get going.
            if (!walkable(h.normal)) pos += n * kContactGap;
            move = left;
        }
    }

    Attempt attempt(Vec3 start, Vec3 horizontal, float vertical, float lift, bool wasGrounded) const {
        Attempt a;
        Vec3 pos = start;
        float lifted = 0;
        float rise = lift + std::max(vertical, 0.0f);
        if (rise > 0) {
            float before = pos.y;
            SweepHit h = sweepMove(pos, Vec3::up() * rise);
            lifted = pos.y - before;
            if (h.hit && vertical > 0) a.flags |= Above;
        }
        slide(pos, horizontal, a.flags);
        // Down: give back the lift, fall by the move, and reach a little further for ground below.
        float fall = (vertical > 0 ? 0.0f : lifted) + std::max(-vertical, 0.0f);
        float reach = fall + (wasGrounded && vertical <= 0 ? stepOffset_ : 0.0f);
        if (reach > 0) {
            Vec3 probe = pos;
            SweepHit h = sweepMove(probe, Vec3::up() * -reach);
            if (h.hit) {
                pos = probe;
                a.flags |= Below;
                // The lift may only carry the capsule onto a ledge no higher than the step offset,
                // and onto nothing steeper than the slope limit.
                if (lift > 0 && pos.y > start.y + 1e-3f) {
                    float ledge = h.point.y - (start.y - bottom_);
                    if (ledge > stepOffset_ + 1e-3f || !groundWalkable(h)) a.climbedSteep = true;
                }
            } else {
                pos.y -= fall;
            }
        }
        a.end = pos;
        return a;
    }

    PhysicsWorld& physics_;
    const Collider& self_;
    const btCapsuleShape& shape_;
    float bottom_;  // from the centre down to the lowest point of the grown capsule
    float stepOffset_;
    float walkableY_;
};

}  // namespace

MoveResult MoveCapsule(PhysicsWorld& physics, const Collider& self, const btCapsuleShape& sweepShape,
                       const MoverSettings& settings, Vec3 startCenter, Vec3 motion, bool wasGrounded) {
    Mover mover(physics, self, sweepShape, settings);
    return mover.Run(startCenter, motion, wasGrounded);
}

}  // namespace unseen
