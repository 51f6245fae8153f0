#pragma once
// Trigger pairs only ask whether two shapes touch, never how deep they are. Bullet's convex pair
// test finds the penetration depth of overlapping shapes (EPA), which costs many times the overlap
// test (GJK) and is thrown away for a trigger. This algorithm answers the question asked: one
// contact point at distance 0 or below while the shapes (with their collision margins) touch, none
// otherwise.
//
// A pair found apart also remembers by how much: until the two bodies have moved (or turned) far
// enough to close that gap, it is still apart and the test is skipped. A view volume sweeping past
// a hundred pieces of level geometry tests the few near it. Included by the physics module's own
// sources (and its tests) only.
#include <btBulletCollisionCommon.h>

namespace unseen {

class TriggerOverlapAlgorithm : public btActivatingCollisionAlgorithm {
public:
    TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                            const btCollisionObjectWrapper* b);
    ~TriggerOverlapAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

    // Whether a pair of these shapes is answered here: both convex (anything else keeps Bullet's own
    // algorithm).
    static bool Handles(const btCollisionShape* a, const btCollisionShape* b) { return a->isConvex() && b->isConvex(); }

    // How far any point of a shape reaching `reach` from its origin can have come between two
    // placements: the origin's travel plus the turn's sweep at that reach.
    static btScalar MotionBound(const btTransform& from, const btTransform& to, btScalar reach);

    // Exact tests run so far (for tests and figures).
    long exactTests() const { return exactTests_; }

private:
    btPersistentManifold* manifold_ = nullptr;
    // Where the last search found the shapes apart: the next one starts there.
    btVector3 guess_{0, 0, 0};
    // The gap the last exact test found (0 when touching) and where both bodies were then.
    btScalar gap_ = 0;
    btTransform lastA_, lastB_;
    long exactTests_ = 0;
};

}  // namespace unseen
