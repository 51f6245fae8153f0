// One frame of physics for a level-sized scene: a few hundred static boxes, twenty trigger volumes
// and the player's capsule walking a loop through them (its move, its ground check, one ray and
// the step with trigger reports), plus the heap allocations such a frame makes once warmed up.
#include <benchmark/benchmark.h>

#include "bench/support/bench_level.h"
#include "bench/support/frame_loop.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/core/core_types.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"

namespace {
}  // namespace

// Counts every allocation of the process; the frame loop below must add none.

namespace unseen {
namespace {

class Counter : public Component {
public:
    long events = 0;
    static void Reflect(TypeBuilder<Counter>&) {}
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerStay(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
};

struct Level {
    static constexpr float kDt = 1.0f / 60.0f;

    Level() {
        RegisterCoreTypes(registry);
        RegisterPhysicsTypes(registry);
        registry.Component<Counter>("Counter");
        world = std::make_unique<World>(registry, assets);
        physics = std::make_unique<PhysicsWorld>(*world);
        world->services().Set<PhysicsWorld>(physics.get());

        bench::LayOutBenchLevel([this](const char* name, Vec3 at, Vec3 size, bool trigger) {
            BoxCollider* b = box(name, at, size, trigger);
            if (trigger) b->gameObject().AddComponent<Counter>();
        });
        GameObject* p = world->CreateObject("Player");
        p->setTag("Player");
        p->transform().setPosition({bench::kLoopRadius, 0.1f, 0});
        player = p->AddComponent<CharacterController>();
        player->center = {0, 1, 0};
        counter = p->AddComponent<Counter>();
        world->time().deltaTime = kDt;
        for (int i = 0; i < 120; ++i) Frame();  // settle and warm every pool and list
    }

    BoxCollider* box(const char* name, Vec3 at, Vec3 size, bool trigger) {
        GameObject* o = world->CreateObject(name);
        o->transform().setPosition(at);
        auto* b = o->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }

    // What a frame asks of physics: the player's move and ground check, the enemy's line-of-sight
    // ray, then the step.
    void Frame() {
        angle += 3.0f * kDt / bench::kLoopRadius;
        Vec3 target{std::cos(angle) * bench::kLoopRadius, 0, std::sin(angle) * bench::kLoopRadius};
        Vec3 here = player->transform().position();
        Vec3 move = Vec3{target.x - here.x, 0, target.z - here.z} + Vec3{0, -2 * kDt, 0};
        player->Move(move);
        benchmark::DoNotOptimize(physics->CheckSphere(player->transform().position() + Vec3{0, 0.14f, 0}, 0.5f, LayerMask{~0u}));
        RaycastHit hit;
        benchmark::DoNotOptimize(physics->Raycast(player->transform().position() + Vec3{0, 1.6f, 0}, {1, 0, 0.3f}, 30,
                                                  LayerMask{~0u}, hit));
        physics->Step(kDt);
    }

    TypeRegistry registry;
    AssetStore assets;
    std::unique_ptr<World> world;
    std::unique_ptr<PhysicsWorld> physics;
    CharacterController* player = nullptr;
    Counter* counter = nullptr;
    float angle = 0;
};

void BM_PhysicsFrame(benchmark::State& state) {
    Level level;
    bench::RunFramesCountingAllocations(state, [&] { level.Frame(); });
    state.counters["trigger_calls"] = static_cast<double>(level.counter->events);
    state.counters["bodies"] = level.physics->bodyCount();
}
BENCHMARK(BM_PhysicsFrame)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepOnly(benchmark::State& state) {
    Level level;
    for (auto _ : state) level.physics->Step(Level::kDt);
}
BENCHMARK(BM_PhysicsStepOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace unseen

BENCHMARK_MAIN();
