/*
 * Builds a world with a physics step and fills it with test objects. The constructor registers the
 * types, creates the world, then hands it the physics world twice: as a service and as the system
 * run in the physics phase. Both are raw pointers, so physics_ has to outlive world_. Object
 * underlies the other makers, and Record points each recorder at the one shared triggerLog_.
 */
#include "tests/physics/physics_fixture.h"

namespace unseen::test {

PhysicsFixture::PhysicsFixture() {
    RegisterCoreTypes(registry_);
    RegisterPhysicsTypes(registry_);
    registry_.Component<TriggerRecorder>("TriggerRecorder");
    world_ = std::make_unique<World>(registry_, assets_);
    world_->time().fixedDeltaTime = kDt;
    physics_ = std::make_unique<PhysicsWorld>(*world_);
    world_->services().Set<PhysicsWorld>(physics_.get());
    world_->AddSystem(FramePhase::Physics, physics_.get());
}

PhysicsFixture::~PhysicsFixture() {
    // Left to themselves the members would go in reverse order of declaration, physics_ before
    // world_, so the order is forced here.
    world_.reset();  // objects leave the physics world before it goes
    physics_.reset();
}

GameObject* PhysicsFixture::Object(const std::string& name, Vec3 position, int layer) {
    GameObject* o = world_->CreateObject(name);
    o->transform().setPosition(position);
    o->setLayer(layer);
    return o;
}

BoxCollider* PhysicsFixture::Box(const std::string& name, Vec3 position, Vec3 size, int layer) {
    auto* box = Object(name, position, layer)->AddComponent<BoxCollider>();
    box->size = size;
    return box;
}

BoxCollider* PhysicsFixture::Volume(const std::string& name, Vec3 position, Vec3 size, int layer) {
    GameObject* o = Object(name, position, layer);
    auto* box = new BoxCollider();
    box->size = size;
    box->isTrigger = true;
    o->AttachComponent(std::unique_ptr<Component>(box));
    return box;
}

CharacterController* PhysicsFixture::Character(const std::string& name, Vec3 feet, float stepOffset) {
    GameObject* o = Object(name, feet);
    auto* cc = new CharacterController();
    cc->center = {0, 1, 0};
    cc->stepOffset = stepOffset;
    o->AttachComponent(std::unique_ptr<Component>(cc));
    return cc;
}

TriggerRecorder* PhysicsFixture::Record(GameObject& object) {
    auto* r = object.AddComponent<TriggerRecorder>();
    r->log = &triggerLog_;
    return r;
}

void PhysicsFixture::Tick(int frames) {
    for (int i = 0; i < frames; ++i) world_->Tick(kDt);
}

void PhysicsFixture::Walk(CharacterController& cc, Vec3 direction, float speed, float seconds) {
    float vertical = 0;
    Vec3 dir = direction.normalized();
    // Adding 0.5 rounds to the nearest frame before the cast cuts the fraction: 3 s gives 180
    // frames even if the division lands just below. The last Move has no step after it, so a
    // caller that needs its contacts ticks once more.
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
        Tick();
        vertical = cc.isGrounded() ? -2.0f : vertical - 15.0f * kDt;
        cc.Move(dir * (speed * kDt) + Vec3{0, vertical * kDt, 0});
    }
}

}  // namespace unseen::test
