#include "engine/physics/trigger_overlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

namespace unseen {

namespace {

struct Sphere {
    btVector3 centre;  // world
    btScalar radius;
    btScalar reach;    // the farthest any point lies from the body's origin
};

Sphere Bounds(const btCollisionShape* shape, const btTransform& at) {
    btVector3 centre;
    btScalar radius = 0;
    shape->getBoundingSphere(centre, radius);
    return {at * centre, radius, centre.length() + radius};
}

// How far the points of `mover` that could come within `gap` of `other` have come since `from`:
// a turn about the mover's origin keeps each point at its distance from that origin, so only the
// points no farther out than the other's bounding sphere (plus the travel and the gap) count.
btScalar Swept(const btTransform& from, const btTransform& to, const Sphere& mover, const Sphere& other, btScalar gap) {
    btScalar travel = (to.getOrigin() - from.getOrigin()).length();
    btScalar near = (other.centre - from.getOrigin()).length() + other.radius + gap + travel;
    return TriggerOverlapAlgorithm::MotionBound(from, to, std::min(mover.reach, near));
}

}  // namespace

TriggerOverlapAlgorithm::TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
    : btActivatingCollisionAlgorithm(info, a, b) {
    manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
}

TriggerOverlapAlgorithm::~TriggerOverlapAlgorithm() {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

btScalar TriggerOverlapAlgorithm::MotionBound(const btTransform& from, const btTransform& to, btScalar reach) {
    btQuaternion turn = from.getRotation().inverse() * to.getRotation();
    btScalar w = std::min<btScalar>(std::fabs(turn.getW()), 1);
    btScalar angle = 2 * std::acos(w);  // radians, 0 to pi
    return (to.getOrigin() - from.getOrigin()).length() + angle * reach;
}

void TriggerOverlapAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                               const btDispatcherInfo&, btManifoldResult* result) {
    result->setPersistentManifold(manifold_);
    manifold_->clearManifold();
    const auto* shapeA = static_cast<const btConvexShape*>(a->getCollisionShape());
    const auto* shapeB = static_cast<const btConvexShape*>(b->getCollisionShape());
    const btTransform& ta = a->getWorldTransform();
    const btTransform& tb = b->getWorldTransform();
    // Still apart: neither body has come far enough since the last exact test to close the gap.
    if (gap_ > 0) {
        const Sphere sa = Bounds(shapeA, ta), sb = Bounds(shapeB, tb);
        if (Swept(lastA_, ta, sa, sb, gap_) + Swept(lastB_, tb, sb, sa, gap_) < gap_) return;
    }

    ++exactTests_;
    lastA_ = ta;
    lastB_ = tb;
    // GJK on the cores; the shapes touch when the cores are no farther apart than the two margins,
    // as Bullet's own test has it.
    btGjkEpaSolver2::sResults r;
    btVector3 guess = guess_.fuzzyZero() ? tb.getOrigin() - ta.getOrigin() : guess_;
    if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
    btScalar distance = -shapeA->getMargin() - shapeB->getMargin();
    btVector3 normal(0, 1, 0);
    if (btGjkEpaSolver2::Distance(shapeA, ta, shapeB, tb, guess, r)) {
        distance += r.distance;
        if (!r.normal.fuzzyZero()) normal = -r.normal;
        guess_ = r.normal * r.distance;  // the closest point of this search, in the first shape's frame
    } else {
        guess_.setZero();
    }
    gap_ = std::max<btScalar>(distance, 0);
    if (distance > 0) return;
    // Bullet wants the normal on B and the point on B in world space.
    btVector3 onB = tb.getOrigin();
    if (r.status == btGjkEpaSolver2::sResults::Separated) onB = r.witnesses[1];
    result->addContactPoint(normal, onB, distance);
}

}  // namespace unseen
