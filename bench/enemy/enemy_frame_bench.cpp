// A frame of the stalking enemy (its AI with the line-of-sight ray, the crowd agent, the head jitter,
// the aim weight and its animator) and the heap allocations such a steady-state frame makes.
//
// The player walks a circle and keeps turning to face the enemy with closed eyes, so every frame the
// enemy is inside the view volume, casts its ray, and chases: the most the AI ever does in a frame.
// BM_EnemyFrame times the whole world frame (physics step and trigger contacts included);
// BM_EnemyComponents only the enemy's own steps: the AI, the jitter and the aim weight, the crowd
// step and the animation pass.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/modules.h"
#include "bench/support/frame_loop.h"
#include "engine/anim/anim_module.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_module.h"
#include "engine/core/scene_builder.h"
#include "engine/core/world.h"
#include "engine/nav/nav_module.h"
#include "engine/nav/navigation_server.h"
#include "engine/physics/physics_module.h"
#include "game/enemy/DynamicMultiAimConstraintWeight.h"
#include "game/enemy/EnemyAI.h"
#include "game/enemy/JitterHeadBehaviour.h"
#include "tests/enemy/enemy_scene.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace unseen;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kCircle = 12.0f;  // m
constexpr Vec3 kCentre{0, 0, 40};

struct EnemyBench {
    test::TempDir data;
    TypeRegistry registry;
    AssetStore assets{UNSEEN_TEST_CONTENT_DIR};
    AppConfig config;
    std::unique_ptr<World> world;
    std::unique_ptr<ModuleContext> modules;
    GameObject* player = nullptr;
    GameObject* enemy = nullptr;
    float angle = 0;

    bool Build(benchmark::State& state) {
        RegisterAllTypes(registry);
        config.headless = true;
        config.dataDir = data.path();
        world = std::make_unique<World>(registry, assets);
        world->time().fixedDeltaTime = kDt;
        modules = std::make_unique<ModuleContext>(*world, config);
        InstallPhysics(*modules);
        InstallNavigation(*modules);
        InstallAnim(*modules);
        InstallAudio(*modules);
        test::EnemySceneOptions options;
        options.player = kCentre + Vec3{kCircle, 0, 0};
        options.enemy = kCentre + Vec3{-kCircle, 0, 0};
        SceneBuilder builder(*world);
        std::vector<std::unique_ptr<GameObject>> built;
        std::vector<GameObject*> roots;
        std::string error;
        if (!builder.BuildFromJson(Json::parse(test::EnemySceneJson(options)), "bench", built, roots, error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        world->Adopt(built, roots, world->activeScene());
        player = world->FindObject("Player");
        enemy = world->FindObject("Enemy");
        auto* ai = enemy->GetComponent<EnemyAI>();
        ai->SetClosedEyes(true);
        ai->StartChase();
        for (int i = 0; i < 600; ++i) Frame();  // the chase settles into following the player round
        return true;
    }

    // The player walks on round the circle at 4 m/s and turns to face the enemy.
    void MovePlayer() {
        angle += 4.0f / kCircle * kDt;
        const Vec3 at = kCentre + Vec3{std::cos(angle) * kCircle, 0, std::sin(angle) * kCircle};
        const Vec3 d = enemy->transform().position() - at;
        player->transform().setPositionAndRotation(at, Quat::Euler(0, std::atan2(d.x, d.z) / kDegToRad, 0));
    }

    void Frame() {
        MovePlayer();
        world->Tick(0);
    }

    ~EnemyBench() {
        if (world) ShutDown(modules, world);
    }
};

void BM_EnemyFrame(benchmark::State& state) {
    EnemyBench b;
    if (!b.Build(state)) return;
    bench::RunFramesCountingAllocations(state, [&] { b.Frame(); });
    state.counters["in_view"] = b.enemy->GetComponent<EnemyAI>()->inPlayerView();
}
BENCHMARK(BM_EnemyFrame)->Unit(benchmark::kMicrosecond);

void BM_EnemyComponents(benchmark::State& state) {
    EnemyBench b;
    if (!b.Build(state)) return;
    auto* ai = b.enemy->GetComponent<EnemyAI>();
    auto* jitter = b.world->FindByPath("Enemy/JitterRadius")->GetComponent<JitterHeadBehaviour>();
    auto* aim = b.enemy->GetComponent<DynamicMultiAimConstraintWeight>();
    auto* crowd = b.world->services().Get<NavigationServer>();
    auto* animation = b.world->services().Get<AnimationSystem>();
    long measured = 0;
    const long before = test::AllocationCount();
    for (auto _ : state) {
        state.PauseTiming();
        b.Frame();  // the rest of the world moves on untimed
        state.ResumeTiming();
        ai->Update();
        jitter->Update();
        aim->Update();
        crowd->Step(kDt);
        animation->OnFrame(FramePhase::AfterUpdate, *b.world);
        ++measured;
    }
    state.counters["allocs_per_frame"] =
        measured ? static_cast<double>(test::AllocationCount() - before) / static_cast<double>(measured) : 0.0;
}
BENCHMARK(BM_EnemyComponents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
