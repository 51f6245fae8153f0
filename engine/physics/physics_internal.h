#pragma once
// Bullet-side records of the physics server; included by the module's own sources only.
#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/physics/body_kind.h"

namespace unseen {

class Collider;
class GameObject;

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// One collider in the Bullet world.
struct PhysicsBody {
    uint64_t id = 0;  // never reused, so trigger pairs outlive nothing they name
    Collider* collider = nullptr;
    BodyKind kind = BodyKind::Static;
    GameObject* owner = nullptr;  // the object whose Rigidbody or controller owns it, else its own
    int layer = 0;
    bool trigger = false;
    bool queued = false;  // waiting in the pending list to be (re)built
    size_t slot = 0;         // its place in the server's body list
    size_t pendingSlot = 0;  // its place in the pending list while queued
    bool moved = false;  // a static collider that has followed its transform at least once
    unsigned syncedVersion = 0;
    Vec3 builtScale = Vec3::one();
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for simulated bodies
    btRigidBody* rigid = nullptr;
};

inline PhysicsBody* BodyOf(const btCollisionObject* o) {
    return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr;
}

// Sum of the transform versions from the object up to its root: changes whenever any of them does.
unsigned ChainVersion(const GameObject& object);

// Whether the broadphase should pair two bodies at all (layer matrix, same owner, usefulness).
bool WantsPair(const PhysicsBody& a, const PhysicsBody& b, bool layersCollide);

}  // namespace unseen
