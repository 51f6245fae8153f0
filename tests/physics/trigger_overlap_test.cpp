// The overlap test trigger pairs use, on its own in a bare Bullet world: it must say what an exact
// test of the same shapes says on every step, however much of the testing it skips.
#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>

#include "engine/physics/trigger_overlap.h"

namespace unseen {
namespace {

// A dispatcher that answers every pair with the trigger overlap test, and counts the exact tests
// of every algorithm it made: a pair whose bounds part frees its algorithm mid-run.
class OverlapDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                        btPersistentManifold* shared, ebtDispatcherQueryType type) override {
        if (type != BT_CONTACT_POINT_ALGORITHMS) return btCollisionDispatcher::findAlgorithm(a, b, shared, type);
        btCollisionAlgorithmConstructionInfo info(this, 0);
        ++made;
        live = new (btAlignedAlloc(sizeof(Counted), 16)) Counted(info, a, b, *this);  // freed by the dispatcher
        return live;
    }
    long exactTests() const { return finishedTests + (live ? live->exactTests() : 0); }
    int made = 0;

private:
    struct Counted : TriggerOverlapAlgorithm {
        Counted(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                const btCollisionObjectWrapper* b, OverlapDispatcher& owner)
            : TriggerOverlapAlgorithm(info, a, b), owner(owner) {}
        ~Counted() override {
            owner.finishedTests += exactTests();
            if (owner.live == this) owner.live = nullptr;
        }
        OverlapDispatcher& owner;
    };
    Counted* live = nullptr;
    long finishedTests = 0;
};

// A view volume (as the player's: narrow at the eye, wide 25 m out) turning and stepping past a box.
struct Scene {
    btDefaultCollisionConfiguration configuration;
    OverlapDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    btConvexHullShape view;
    btBoxShape box{btVector3(0.5f, 1.5f, 0.5f)};
    btCollisionObject viewObject, boxObject;

    Scene() {
        const float p[][3] = {{-0.113f, -0.064f, 0.1f}, {-0.113f, 0.064f, 0.1f}, {0.113f, -0.064f, 0.1f},
                              {0.113f, 0.064f, 0.1f},   {-28.3f, -15.9f, 25},    {-28.3f, 15.9f, 25},
                              {28.3f, -15.9f, 25},      {28.3f, 15.9f, 25}};
        for (const auto& v : p) view.addPoint(btVector3(v[0], v[1], v[2]));
        viewObject.setCollisionShape(&view);
        viewObject.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        boxObject.setCollisionShape(&box);
        boxObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.5f, 6)));
        world.addCollisionObject(&boxObject);
        world.addCollisionObject(&viewObject);
    }
    ~Scene() {
        world.removeCollisionObject(&viewObject);
        world.removeCollisionObject(&boxObject);
    }
    // The algorithm's answer for the current placement.
    bool Touching() {
        world.performDiscreteCollisionDetection();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
            if (dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0) return true;
        return false;
    }
    // An exact test of the same shapes, margins included.
    bool TouchingExactly() const {
        btGjkEpaSolver2::sResults r;
        if (!btGjkEpaSolver2::Distance(&view, viewObject.getWorldTransform(), &box, boxObject.getWorldTransform(),
                                       btVector3(1, 0, 0), r))
            return true;
        return r.distance <= view.getMargin() + box.getMargin();
    }
};

TEST(TriggerOverlap, AgreesWithAnExactTestOnEveryStepWhileSkippingMost) {
    struct Motion {
        const char* what;
        float turnDegrees;  // per step, about the eye
        float step;         // metres per step, sideways
    };
    for (const Motion m : {Motion{"turning slowly", 0.5f, 0}, Motion{"turning fast", 6, 0},
                           Motion{"walking past", 0, 0.1f}, Motion{"walking and turning", 1.5f, 0.03f}}) {
        SCOPED_TRACE(m.what);
        Scene s;
        int changes = 0, steps = 0;
        bool was = false;
        // Turning: start facing away from the box (6 m north), swing round past it and away again.
        // Walking: facing north, from well west of the box to well east of it.
        const bool walkingOnly = m.turnDegrees == 0;
        for (float yaw = 180, x = walkingOnly ? -40.0f : -3.0f; yaw > -180 && steps < 2000;
             yaw -= std::max(m.turnDegrees, 0.01f), x += m.step, ++steps) {
            if (walkingOnly) yaw = 0;
            btQuaternion q(btVector3(0, 1, 0), yaw * 3.14159265f / 180);
            s.viewObject.setWorldTransform(btTransform(q, btVector3(x, 1.6f, 0)));
            s.world.updateSingleAabb(&s.viewObject);
            const bool touching = s.Touching();
            ASSERT_EQ(touching, s.TouchingExactly()) << "step " << steps << " yaw " << yaw << " x " << x;
            changes += touching != was;
            was = touching;
            if (walkingOnly && x > 40) break;
        }
        EXPECT_GE(changes, 1) << "the volume reached the box";
        ASSERT_GT(s.dispatcher.made, 0);
        EXPECT_LT(s.dispatcher.exactTests(), steps) << "steps known to be apart are skipped";
    }
}

TEST(TriggerOverlap, MotionBoundCoversTravelAndTurn) {
    const btTransform from(btQuaternion::getIdentity(), btVector3(1, 2, 3));
    EXPECT_NEAR(TriggerOverlapAlgorithm::MotionBound(from, from, 10), 0, 1e-5f);
    EXPECT_NEAR(TriggerOverlapAlgorithm::MotionBound(from, btTransform(btQuaternion::getIdentity(), btVector3(4, 6, 3)), 10),
                5, 1e-4f);
    // A quarter turn sweeps a point 2 m out along an arc of pi m; the bound may not be shorter.
    const btTransform turned(btQuaternion(btVector3(0, 1, 0), 3.14159265f / 2), btVector3(1, 2, 3));
    EXPECT_GE(TriggerOverlapAlgorithm::MotionBound(from, turned, 2), 3.14159f * 0.999f);
}

}  // namespace
}  // namespace unseen
