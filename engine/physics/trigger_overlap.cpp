#include "engine/physics/trigger_overlap.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace unseen {

TriggerOverlapAlgorithm::TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
    : btActivatingCollisionAlgorithm(info, a, b) {
    manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
}

TriggerOverlapAlgorithm::~TriggerOverlapAlgorithm() {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void TriggerOverlapAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                               const btDispatcherInfo&, btManifoldResult* result) {
    result->setPersistentManifold(manifold_);
    manifold_->clearManifold();
    const auto* shapeA = static_cast<const btConvexShape*>(a->getCollisionShape());
    const auto* shapeB = static_cast<const btConvexShape*>(b->getCollisionShape());
    const btTransform& ta = a->getWorldTransform();
    const btTransform& tb = b->getWorldTransform();
    // GJK on the cores; the shapes touch when the cores are no farther apart than the two margins,
    // as Bullet's own test has it.
    btGjkEpaSolver2::sResults r;
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
    btScalar distance = -shapeA->getMargin() - shapeB->getMargin();
    btVector3 normal(0, 1, 0);
    if (btGjkEpaSolver2::Distance(shapeA, ta, shapeB, tb, guess, r)) {
        distance += r.distance;
        if (r.normal.fuzzyZero() == false) normal = -r.normal;
    }
    if (distance > 0) return;
    // Bullet wants the normal on B and the point on B in world space.
    btVector3 onB = tb.getOrigin();
    if (r.status == btGjkEpaSolver2::sResults::Separated) onB = r.witnesses[1];
    result->addContactPoint(normal, onB, distance);
}

}  // namespace unseen
