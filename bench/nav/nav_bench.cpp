// Navigation costs for a level-sized scene (a few hundred static boxes): the bake, one crowd update
// with one agent chasing the player, and one physics step plus one crowd update with the player's
// capsule and twenty trigger volumes, with the heap allocations of such a frame once warmed up.
#include <benchmark/benchmark.h>

#include "bench/support/bench_level.h"
#include "bench/support/frame_loop.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/core/core_types.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_module.h"
#include "engine/nav/navigation_server.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/static_geometry.h"

namespace {
}  // namespace

// Counts every allocation of the process; the measured frames must add none.

namespace unseen {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Floor, 300 props and wall pieces, twenty trigger volumes on the loop the player walks, the
// player's capsule and the enemy's agent. The navigation mesh is baked with no cache.
struct Level {
    explicit Level(bool withPhysics) : server("") {
        Log::SetConsoleEnabled(false);
        RegisterCoreTypes(registry);
        RegisterPhysicsTypes(registry);
        RegisterNavTypes(registry);
        world = std::make_unique<World>(registry, assets);
        if (withPhysics) {
            physics = std::make_unique<PhysicsWorld>(*world);
            world->services().Set<PhysicsWorld>(physics.get());
        }
        world->services().Set<NavigationServer>(&server);
        bench::LayOutBenchLevel([this](const char* name, Vec3 at, Vec3 size, bool trigger) { box(name, at, size, trigger); });
        GatherStaticGeometry(*world, vertices, triangles);
        server.Build(vertices, triangles, NavBakeSettings{}, "bench");

        GameObject* p = world->CreateObject("Player");
        p->transform().setPosition({bench::kLoopRadius, 0.1f, 0});
        player = p->AddComponent<CharacterController>();
        player->center = {0, 1, 0};
        GameObject* e = world->CreateObject("Enemy");
        e->transform().setPosition({-bench::kLoopRadius, 0, 0});
        enemy = e->AddComponent<NavMeshAgent>();
        enemy->speed = 6;
        world->time().deltaTime = kDt;
        for (int i = 0; i < 240; ++i) Frame();  // settle and warm every pool and list
    }
    ~Level() {
        world->DestroyAllObjects();  // colliders leave while the physics world exists
        physics.reset();
        world.reset();
    }

    void box(const char* name, Vec3 at, Vec3 size, bool trigger) {
        GameObject* o = world->CreateObject(name);
        o->transform().setPosition(at);
        auto* b = o->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
    }

    // The player walks the loop; the enemy's destination follows it every frame and its speed is
    // written every frame, as the chase does.
    void Frame() {
        angle += 3.0f * kDt / bench::kLoopRadius;
        Vec3 target{std::cos(angle) * bench::kLoopRadius, 0, std::sin(angle) * bench::kLoopRadius};
        Vec3 here = player->transform().position();
        if (physics) {
            player->Move(Vec3{target.x - here.x, -2 * kDt, target.z - here.z});
            physics->Step(kDt);
        } else {
            player->transform().setPosition(target);
        }
        enemy->speed = 6.0f + std::fmod(angle, 1.0f);
        enemy->SetDestination(player->transform().position());
        server.Step(kDt);
    }

    TypeRegistry registry;
    AssetStore assets;
    NavigationServer server;
    std::unique_ptr<World> world;
    std::unique_ptr<PhysicsWorld> physics;
    std::vector<float> vertices;
    std::vector<int> triangles;
    CharacterController* player = nullptr;
    NavMeshAgent* enemy = nullptr;
    float angle = 0;
};

void BM_BakeLevel(benchmark::State& state) {
    Level level(false);
    std::vector<unsigned char> data;
    std::string error;
    for (auto _ : state) {
        bool ok = BakeNavMesh(level.vertices, level.triangles, NavBakeSettings{}, data, error);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["triangles"] = static_cast<double>(level.triangles.size() / 3);
    state.counters["tile_bytes"] = static_cast<double>(data.size());
}
BENCHMARK(BM_BakeLevel)->Unit(benchmark::kMillisecond);

void BM_CrowdUpdateOneAgent(benchmark::State& state) {
    Level level(false);
    bench::RunFramesCountingAllocations(state, [&] { level.Frame(); });
    state.counters["agent_on_mesh"] = level.enemy->isOnNavMesh();
}
BENCHMARK(BM_CrowdUpdateOneAgent)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepPlusCrowd(benchmark::State& state) {
    Level level(true);
    bench::RunFramesCountingAllocations(state, [&] { level.Frame(); });
    state.counters["enemy_to_player_m"] =
        Distance(level.enemy->transform().position(), level.player->transform().position());
}
BENCHMARK(BM_PhysicsStepPlusCrowd)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace unseen

BENCHMARK_MAIN();
