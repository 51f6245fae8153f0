#pragma once
// The physics server, on Bullet: owns the collision world, steps it in the frame's physics phase
// on scaled time, keeps static and kinematic bodies on their objects' transforms, applies the
// layer collision matrix to every pair, reports trigger contacts and answers queries.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/trigger_contacts.h"

class btCollisionWorld;
class btCollisionObject;

namespace unseen {

class Collider;
class GameObject;
class World;
struct PhysicsBody;
struct BulletParts;

struct RaycastHit {
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
    Collider* collider = nullptr;
};

class PhysicsWorld : public FrameSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void OnFrame(FramePhase phase, World& world) override;
    // Advances by `deltaTime` seconds (nothing happens at 0), then reports trigger contacts.
    void Step(float deltaTime);

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);

    // Applies to every pair of colliders on the two layers, now and later.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const { return layers_.Collide(layerA, layerB); }

    // The nearest collider on a layer of `mask` along the ray; trigger volumes only when asked.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& out,
                 bool hitTriggers = false);
    // Whether a sphere touches any solid collider on a layer of `mask` (trigger volumes ignored).
    bool CheckSphere(Vec3 center, float radius, LayerMask mask);
    // Fills `out` (cleared first) with the colliders a sphere touches.
    void OverlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                       bool hitTriggers = false);

    // ---- used by the physics components ----
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    // A Rigidbody came or went: the colliders below `object` are rebuilt as their new kind.
    void RebuildBodiesUnder(GameObject& object);
    btCollisionWorld& collisionWorld();
    // Bullet objects of colliders added since the last step are made now (queries do it too).
    void FlushPending();
    // Moves a body to its collider's transform at once (the character mover after a move).
    void SyncBody(Collider& collider);
    Vec3 BodyVelocity(const Collider& collider) const;
    void SetBodyVelocity(Collider& collider, Vec3 velocity);
    // Whether a query started by `self` should consider `other`.
    bool BlocksMover(const Collider& self, const btCollisionObject& other) const;

    int bodyCount() const { return static_cast<int>(bodies_.size() - removedBodies_); }

private:
    void queue(PhysicsBody& body);
    void buildBody(PhysicsBody& body);
    void addToBullet(PhysicsBody& body);
    void addBatchToBullet(const std::vector<PhysicsBody*>& batch);
    void compactBodies();
    void destroyBulletObject(PhysicsBody& body);
    void placeBody(PhysicsBody& body);
    void syncBodiesFromTransforms();
    void writeBackDynamicBodies();
    void collectTriggerOverlaps();
    void deliver(TriggerEvent event, Collider& a, Collider& b);

    World& world_;
    std::unique_ptr<BulletParts> bullet_;
    LayerMatrix layers_;
    Vec3 gravity_{0, -9.81f, 0};
    std::vector<std::unique_ptr<PhysicsBody>> bodies_;
    // Removed bodies leave a null slot in both lists until the next step closes the gaps, so taking a
    // whole scene's colliders away costs no search per collider.
    std::vector<PhysicsBody*> pending_;
    std::vector<PhysicsBody*> built_;  // scratch: the bodies one flush made
    size_t removedBodies_ = 0;
    std::vector<Collider*> queryScratch_;
    TriggerContacts contacts_;
    uint64_t nextBodyId_ = 1;
    bool rebuildAll_ = false;
};

}  // namespace unseen
