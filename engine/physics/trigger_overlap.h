#pragma once
// Trigger pairs only ask whether two shapes touch, never how deep they are. Bullet's convex pair
// test finds the penetration depth of overlapping shapes (EPA), which costs many times the overlap
// test (GJK) and is thrown away for a trigger. This algorithm answers the question asked: one
// contact point at distance 0 or below while the shapes (with their collision margins) touch, none
// otherwise. Included by the physics module's own sources only.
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

private:
    btPersistentManifold* manifold_ = nullptr;
};

}  // namespace unseen
