#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <LinearMath/btPoolAllocator.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trigger_overlap.h"

namespace unseen {

namespace {

constexpr float kMaxSubStep = 1.0f / 50.0f;
constexpr int kMaxSubSteps = 8;
// From this many bodies made at once (a large scene's first step), Bullet gets them in a shuffled
// order: its broadphase tree grows leaf by leaf without rebalancing, so bodies laid out in rows and
// handed over in that order make a tree as deep as the list, and every insertion walks all of it.
// Smaller batches (every shipped scene's, by far) keep the colliders' order.
constexpr size_t kShuffledBatch = 2048;

// The same order on every platform and run (std::shuffle's is the library's own).
void ShuffleIndices(std::vector<uint32_t>& order) {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (size_t i = order.size(); i > 1; --i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        size_t j = static_cast<size_t>((state >> 33) % i);
        std::swap(order[i - 1], order[j]);
    }
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Movable(const PhysicsBody& b) { return b.kind != BodyKind::Static || b.moved; }

// Trigger pairs are tested whenever the broadphase keeps them, whatever Bullet thinks of two
// static or kinematic objects, and for convex shapes with an overlap test only.
class TriggerAwareDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!a->hasContactResponse() || !b->hasContactResponse()) return a->checkCollideWith(b) && b->checkCollideWith(a);
        return btCollisionDispatcher::needsCollision(a, b);
    }
    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                        btPersistentManifold* shared, ebtDispatcherQueryType type) override {
        const bool trigger = !a->getCollisionObject()->hasContactResponse() || !b->getCollisionObject()->hasContactResponse();
        if (type == BT_CONTACT_POINT_ALGORITHMS && trigger &&
            TriggerOverlapAlgorithm::Handles(a->getCollisionShape(), b->getCollisionShape())) {
            btCollisionAlgorithmConstructionInfo info(this, 0);
            return new (allocateAlgorithm(sizeof(TriggerOverlapAlgorithm))) TriggerOverlapAlgorithm(info, a, b);
        }
        return btCollisionDispatcher::findAlgorithm(a, b, shared, type);
    }

private:
    // The pool's blocks are the size of Bullet's own largest algorithm whatever is asked for, so a
    // larger one goes to the heap (freeCollisionAlgorithm returns either kind where it came from).
    void* allocateAlgorithm(int size) {
        if (size <= m_collisionAlgorithmPoolAllocator->getElementSize()) return allocateCollisionAlgorithm(size);
        return btAlignedAlloc(static_cast<size_t>(size), 16);
    }
};

class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const LayerMatrix& layers) : layers_(layers) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const PhysicsBody* a = BodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const PhysicsBody* b = BodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        return WantsPair(*a, *b, layers_.Collide(a->layer, b->layer));
    }

private:
    const LayerMatrix& layers_;
};

class MaskedRayCallback : public btCollisionWorld::ClosestRayResultCallback {
public:
    MaskedRayCallback(const btVector3& from, const btVector3& to, LayerMask mask, bool triggers)
        : ClosestRayResultCallback(from, to), mask_(mask), triggers_(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsBody* b = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return b && mask_.Contains(b->layer) && (triggers_ || !b->trigger);
    }

private:
    LayerMask mask_;
    bool triggers_;
};

class OverlapCallback : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(LayerMask mask, bool triggers, std::vector<Collider*>* out) : mask_(mask), triggers_(triggers), out_(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (hit && !out_) return false;  // the yes/no question is already answered
        const PhysicsBody* b = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return b && mask_.Contains(b->layer) && (triggers_ || !b->trigger);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points a little apart (within its contact margin); only touching or
        // overlapping shapes count, as for trigger contacts.
        if (point.getDistance() > 0) return 0;
        hit = true;
        if (out_) {
            for (const btCollisionObjectWrapper* w : {w0, w1})
                if (const PhysicsBody* b = BodyOf(w->getCollisionObject()))
                    if (std::find(out_->begin(), out_->end(), b->collider) == out_->end()) out_->push_back(b->collider);
        }
        return 0;
    }
    bool hit = false;

private:
    LayerMask mask_;
    bool triggers_;
    std::vector<Collider*>* out_;
};

}  // namespace

unsigned ChainVersion(const GameObject& object) {
    unsigned sum = 0;
    for (const GameObject* o = &object; o; o = o->parent()) sum += o->transform().version() + 1;
    return sum;
}

bool WantsPair(const PhysicsBody& a, const PhysicsBody& b, bool layersCollide) {
    if (!layersCollide || a.owner == b.owner) return false;
    // Trigger contacts need something that moves; solid contacts need a simulated body to answer.
    if (a.trigger || b.trigger) return Movable(a) || Movable(b);
    return a.kind == BodyKind::Dynamic || b.kind == BodyKind::Dynamic;
}

// Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms (4.4 MB, every
// page written when the pool is made). The level's busiest routes keep under 200 pairs in contact;
// a pool that runs out takes from the heap, so the size only has to cover steady play.
constexpr int kContactPoolSize = 512;

btDefaultCollisionConstructionInfo ContactPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    return info;
}

struct BulletParts {
    explicit BulletParts(const LayerMatrix& layers)
        : configuration(ContactPools()),
          dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration), filter(layers) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
    }
    btDefaultCollisionConfiguration configuration;
    TriggerAwareDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    PairFilter filter;
    btSphereShape querySphere{1.0f};
    btCollisionObject queryObject;
};

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world),
      bullet_(std::make_unique<BulletParts>(layers_)),
      contacts_([](void* self, TriggerEvent e, Collider& a, Collider& b) { static_cast<PhysicsWorld*>(self)->deliver(e, a, b); },
                this) {
    bullet_->world.setGravity(ToBt(gravity_));
    // Only bodies that can move get their bounds refreshed each step; a static collider that is
    // moved refreshes its own (syncBodiesFromTransforms, SyncBody).
    bullet_->world.setForceUpdateAllAabbs(false);
    bullet_->queryObject.setCollisionShape(&bullet_->querySphere);
    bodies_.reserve(512);
    pending_.reserve(512);
    queryScratch_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
    // Colliders that outlive the server must not call back into it.
    for (auto& body : bodies_) {
        if (!body) continue;
        destroyBulletObject(*body);
        if (body->collider) {
            body->collider->physics_ = nullptr;
            body->collider->body_ = nullptr;
        }
    }
}

void PhysicsWorld::OnFrame(FramePhase phase, World& world) {
    if (phase == FramePhase::Physics) Step(world.time().deltaTime);
}

void PhysicsWorld::setGravity(Vec3 g) {
    gravity_ = g;
    bullet_->world.setGravity(ToBt(g));
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (!LayerMatrix::Valid(a) || !LayerMatrix::Valid(b)) {
        Log::Warning("SetLayerCollision: layers must be 0 to 31, got " + std::to_string(a) + " and " + std::to_string(b));
        return;
    }
    if (layers_.Collide(a, b) == collide) return;
    layers_.Set(a, b, collide);
    // Existing broadphase pairs were filtered with the old matrix: re-enter every body.
    rebuildAll_ = true;
}

// ---- bodies ----

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.body_) return;
    auto body = std::make_unique<PhysicsBody>();
    body->id = nextBodyId_++;
    body->collider = &collider;
    collider.body_ = body.get();
    body->queued = true;
    body->pendingSlot = pending_.size();
    pending_.push_back(body.get());
    body->slot = bodies_.size();
    bodies_.push_back(std::move(body));
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    PhysicsBody* body = collider.body_;
    if (!body) return;
    collider.body_ = nullptr;
    destroyBulletObject(*body);
    if (body->queued) pending_[body->pendingSlot] = nullptr;
    std::unique_ptr<PhysicsBody> owned = std::move(bodies_[body->slot]);
    ++removedBodies_;
    // Leaves go out after the body is gone, so a handler that queries the world no longer meets it.
    contacts_.Remove(owned->id);
}

void PhysicsWorld::RebuildBodiesUnder(GameObject& object) {
    std::vector<Collider*> colliders;
    object.GetComponentsInChildren<Collider>(colliders, true);
    for (Collider* c : colliders) {
        PhysicsBody* body = c->body_;
        if (!body || !body->object) continue;
        destroyBulletObject(*body);
        queue(*body);
    }
}

void PhysicsWorld::queue(PhysicsBody& body) {
    if (body.queued) return;
    body.queued = true;
    body.pendingSlot = pending_.size();
    pending_.push_back(&body);
}

void PhysicsWorld::compactBodies() {
    if (removedBodies_ == 0) return;
    removedBodies_ = 0;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), nullptr), bodies_.end());
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->slot = i;
}

void PhysicsWorld::destroyBulletObject(PhysicsBody& body) {
    if (!body.object) return;
    if (body.rigid) bullet_->world.removeRigidBody(body.rigid);
    else bullet_->world.removeCollisionObject(body.object.get());
    body.object.reset();
    body.rigid = nullptr;
    body.shape.reset();
}

void PhysicsWorld::FlushPending() {
    if (rebuildAll_) {
        rebuildAll_ = false;
        for (auto& body : bodies_) {
            if (!body || !body->object) continue;
            destroyBulletObject(*body);
            queue(*body);
        }
    }
    // In the order the colliders came, so runs with a fixed step repeat exactly.
    built_.clear();
    for (PhysicsBody* body : pending_) {
        if (!body) continue;  // removed while it waited
        body->queued = false;
        buildBody(*body);
        if (body->object) built_.push_back(body);
    }
    pending_.clear();
    addBatchToBullet(built_);
    built_.clear();
}

void PhysicsWorld::addBatchToBullet(const std::vector<PhysicsBody*>& batch) {
    if (batch.size() < kShuffledBatch) {
        for (PhysicsBody* body : batch) addToBullet(*body);
        return;
    }
    // Bodies that are not simulated go in shuffled; simulated ones keep their order among themselves
    // (the solver visits them in it). Bullet's list of objects is then put back in the colliders'
    // order, so everything that walks it does so as for a small batch.
    std::vector<uint32_t> order(batch.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    ShuffleIndices(order);
    for (uint32_t i : order)
        if (!batch[i]->rigid) addToBullet(*batch[i]);
    for (PhysicsBody* body : batch)
        if (body->rigid) addToBullet(*body);
    btCollisionObjectArray& objects = bullet_->world.getCollisionObjectArray();
    const int first = objects.size() - static_cast<int>(batch.size());
    for (size_t i = 0; i < batch.size(); ++i) {
        const int at = first + static_cast<int>(i);
        objects[at] = batch[i]->object.get();
        objects[at]->setWorldArrayIndex(at);
    }
}

void PhysicsWorld::buildBody(PhysicsBody& body) {
    Collider& c = *body.collider;
    GameObject& object = c.gameObject();
    body.kind = ClassifyCollider(c, &body.owner);
    body.layer = object.layer();
    body.trigger = c.isTrigger;
    body.builtScale = object.transform().lossyScale();
    body.shape = c.CreateShape(c.ignoresRotation() ? Vec3::one() : body.builtScale);
    if (!body.shape) {
        Log::Warning(c.describe("Collider") + " has no size or no triangles; it collides with nothing");
        return;
    }
    if (body.kind == BodyKind::Dynamic) {
        auto* rb = object.GetComponent<Rigidbody>();
        float mass = rb ? std::max(rb->mass, 0.0001f) : 1.0f;
        btVector3 inertia(0, 0, 0);
        body.shape->calculateLocalInertia(mass, inertia);
        auto rigid = std::make_unique<btRigidBody>(mass, nullptr, body.shape.get(), inertia);
        body.rigid = rigid.get();
        if (rb && !rb->useGravity) body.rigid->setFlags(body.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.object = std::move(rigid);
    } else {
        body.object = std::make_unique<btCollisionObject>();
        body.object->setCollisionShape(body.shape.get());
        int flags = body.kind == BodyKind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                  : btCollisionObject::CF_KINEMATIC_OBJECT;
        body.object->setCollisionFlags(flags);
        // Level geometry sleeps (its bounds are not refreshed every step); what moves never does.
        body.object->setActivationState(body.kind == BodyKind::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    }
    if (body.trigger)
        body.object->setCollisionFlags(body.object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    body.object->setUserPointer(&body);
    placeBody(body);
}

void PhysicsWorld::addToBullet(PhysicsBody& body) {
    GameObject& object = body.collider->gameObject();
    // Every pair is decided by the filter callback; groups and masks let everything through.
    if (body.rigid) {
        bullet_->world.addRigidBody(body.rigid, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        if (auto* rb = object.GetComponent<Rigidbody>(); rb && !rb->useGravity) body.rigid->setGravity(btVector3(0, 0, 0));
    } else {
        bullet_->world.addCollisionObject(body.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        // Bounds with Bullet's contact threshold, as a refresh gives them: a sleeping body keeps these.
        bullet_->world.updateSingleAabb(body.object.get());
    }
}

void PhysicsWorld::placeBody(PhysicsBody& body) {
    Collider& c = *body.collider;
    const Transform& t = c.transform();
    Quat rotation = c.ignoresRotation() ? Quat::identity() : t.rotation();
    Vec3 offset = c.ignoresRotation() ? c.center : Scale(c.center, t.lossyScale());
    Vec3 position = t.position() + rotation * offset;
    btTransform xf(ToBt(rotation), ToBt(position));
    body.object->setWorldTransform(xf);
    if (body.rigid) body.rigid->setInterpolationWorldTransform(xf);
    body.syncedVersion = ChainVersion(c.gameObject());
}

void PhysicsWorld::SyncBody(Collider& collider) {
    if (PhysicsBody* body = collider.body_; body && body->object) {
        placeBody(*body);
        bullet_->world.updateSingleAabb(body->object.get());
    }
}

void PhysicsWorld::syncBodiesFromTransforms() {
    for (auto& owned : bodies_) {
        if (!owned) continue;
        PhysicsBody& body = *owned;
        if (!body.object) continue;
        GameObject& object = body.collider->gameObject();
        if (object.layer() != body.layer || body.collider->isTrigger != body.trigger) {
            destroyBulletObject(body);
            buildBody(body);
            if (body.object) addToBullet(body);
            continue;
        }
        unsigned version = ChainVersion(object);
        if (version == body.syncedVersion) continue;
        Vec3 scale = object.transform().lossyScale();
        if (!body.collider->ignoresRotation() && (scale - body.builtScale).sqrMagnitude() > 1e-10f) {
            destroyBulletObject(body);
            buildBody(body);
            if (body.object) addToBullet(body);
            continue;
        }
        if (body.kind == BodyKind::Static && !body.moved) {
            // From now on it counts as moving for trigger pairs; the broadphase re-pairs it as it moves.
            body.moved = true;
        }
        placeBody(body);
        if (body.rigid) body.rigid->activate(true);
        else if (body.kind == BodyKind::Static) bullet_->world.updateSingleAabb(body.object.get());
    }
}

void PhysicsWorld::writeBackDynamicBodies() {
    for (auto& owned : bodies_) {
        if (!owned) continue;
        PhysicsBody& body = *owned;
        if (!body.rigid || body.kind != BodyKind::Dynamic || !body.rigid->isActive()) continue;
        const btTransform& xf = body.rigid->getWorldTransform();
        Transform& t = body.collider->transform();
        Quat rotation = FromBt(xf.getRotation());
        Vec3 offset = rotation * Scale(body.collider->center, t.lossyScale());
        t.setPosition(FromBt(xf.getOrigin()) - offset);
        t.setRotation(rotation);
        body.syncedVersion = ChainVersion(body.collider->gameObject());
    }
}

// ---- stepping ----

void PhysicsWorld::Step(float deltaTime) {
    if (!(deltaTime > 0)) return;
    compactBodies();
    FlushPending();
    syncBodiesFromTransforms();
    int steps = std::min(kMaxSubSteps, std::max(1, static_cast<int>(std::ceil(deltaTime / kMaxSubStep))));
    float h = deltaTime / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) bullet_->world.stepSimulation(h, 0);
    writeBackDynamicBodies();
    collectTriggerOverlaps();
    contacts_.EndStep();
}

void PhysicsWorld::collectTriggerOverlaps() {
    contacts_.BeginStep();
    btDispatcher& dispatcher = bullet_->dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        PhysicsBody* a = BodyOf(m->getBody0());
        PhysicsBody* b = BodyOf(m->getBody1());
        if (!a || !b || !(a->trigger || b->trigger)) continue;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            if (m->getContactPoint(p).getDistance() <= 0) {
                contacts_.AddOverlap(a->id, a->collider, b->id, b->collider);
                break;
            }
        }
    }
}

void PhysicsWorld::deliver(TriggerEvent event, Collider& a, Collider& b) {
    auto send = [event](GameObject& object, Collider& other) {
        // Index loop: a handler may add components to the object.
        for (size_t i = 0; i < object.components().size(); ++i) {
            Component* c = object.components()[i].get();
            if (c->destroyRequested()) continue;
            switch (event) {
                case TriggerEvent::Enter: c->OnTriggerEnter(other); break;
                case TriggerEvent::Stay: c->OnTriggerStay(other); break;
                case TriggerEvent::Exit: c->OnTriggerExit(other); break;
            }
        }
    };
    send(a.gameObject(), b);
    send(b.gameObject(), a);
}

// ---- queries ----

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& out, bool hitTriggers) {
    Vec3 dir = direction.normalized();
    if (!Finite(origin) || dir.sqrMagnitude() == 0 || !(maxDistance > 0) || mask.bits == 0) return false;
    FlushPending();
    float length = std::isinf(maxDistance) ? 1e6f : maxDistance;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    MaskedRayCallback cb(from, to, mask, hitTriggers);
    bullet_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    out.point = FromBt(cb.m_hitPointWorld);
    out.normal = FromBt(cb.m_hitNormalWorld).normalized();
    out.distance = cb.m_closestHitFraction * length;
    const PhysicsBody* body = BodyOf(cb.m_collisionObject);
    out.collider = body ? body->collider : nullptr;
    return true;
}

bool PhysicsWorld::CheckSphere(Vec3 center, float radius, LayerMask mask) {
    if (!Finite(center) || !(radius > 0) || !std::isfinite(radius) || mask.bits == 0) return false;
    FlushPending();
    bullet_->querySphere.setUnscaledRadius(radius);
    bullet_->queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb(mask, false, nullptr);
    bullet_->world.contactTest(&bullet_->queryObject, cb);
    return cb.hit;
}

void PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out, bool hitTriggers) {
    out.clear();
    if (!Finite(center) || !(radius > 0) || !std::isfinite(radius) || mask.bits == 0) return;
    FlushPending();
    bullet_->querySphere.setUnscaledRadius(radius);
    bullet_->queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCallback cb(mask, hitTriggers, &out);
    bullet_->world.contactTest(&bullet_->queryObject, cb);
}

btCollisionWorld& PhysicsWorld::collisionWorld() { return bullet_->world; }

bool PhysicsWorld::BlocksMover(const Collider& self, const btCollisionObject& other) const {
    const PhysicsBody* mine = self.body_;
    const PhysicsBody* theirs = BodyOf(&other);
    if (!theirs || theirs == mine || theirs->trigger) return false;
    if (mine && theirs->owner == mine->owner) return false;
    return layers_.Collide(self.gameObject().layer(), theirs->layer);
}

Vec3 PhysicsWorld::BodyVelocity(const Collider& collider) const {
    const PhysicsBody* body = collider.body_;
    return body && body->rigid ? FromBt(body->rigid->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::SetBodyVelocity(Collider& collider, Vec3 velocity) {
    FlushPending();
    if (PhysicsBody* body = collider.body_; body && body->rigid) {
        body->rigid->setLinearVelocity(ToBt(velocity));
        body->rigid->activate(true);
    }
}

}  // namespace unseen
