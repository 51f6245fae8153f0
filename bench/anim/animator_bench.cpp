// A frame of 200 walking players (blend of two clips, footfall events) and 50 jittering enemies
// with a head aim constraint, and the heap allocations a steady-state frame makes (counted by a
// replaced global allocator; the goal is none).
#include <benchmark/benchmark.h>

#include "bench/support/frame_loop.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/anim/anim_module.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/multi_aim_constraint.h"
#include "engine/core/world.h"



namespace {

using namespace unseen;

class Footsteps : public Component {
public:
    long steps = 0;
    static void Reflect(TypeBuilder<Footsteps>& b) { b.method("PlayStepSound", &Footsteps::PlayStepSound); }
    void PlayStepSound() { ++steps; }
};

// Sets parameters every frame, as the controllers of the game do.
class Driver : public Component {
public:
    Animator* animator = nullptr;
    float phase = 0;
    void Update() override {
        phase += world().time().deltaTime;
        animator->SetFloat("Speed", 0.5f + 0.5f * std::sin(phase));
        animator->SetBool("ReduceMotion", false);
    }
};

struct Scene {
    TypeRegistry registry;
    AssetStore assets{UNSEEN_TEST_CONTENT_DIR};
    AnimationSystem system;
    World world{registry, assets};

    Scene(int players, int enemies) {
        RegisterAnimTypes(registry);
        registry.Component<Footsteps>("Footsteps");
        AttachAnimationSystem(world, system);
        world.time().fixedDeltaTime = 1.0f / 60.0f;
        std::string error;
        auto player = assets.Load<AnimatorController>("animations/player.controller.json", error);
        auto enemy = assets.Load<AnimatorController>("animations/enemy.controller.json", error);
        GameObject* target = world.CreateObject("Target");
        for (int i = 0; i < players; ++i) {
            GameObject* o = world.CreateObject("Player");
            o->SetActive(false);  // components are filled in before their lifecycle starts
            world.CreateObject("CameraTarget", o);
            o->AddComponent<Footsteps>();
            auto* a = o->AddComponent<Animator>();
            a->controller = player;
            o->AddComponent<Driver>()->animator = a;
            o->SetActive(true);
        }
        for (int i = 0; i < enemies; ++i) {
            GameObject* o = world.CreateObject("Enemy");
            o->SetActive(false);
            GameObject* body = world.CreateObject("Body", o);
            GameObject* head = world.CreateObject("Head", body);
            head->transform().setLocalPosition({0, 0.7f, 0});
            auto* a = o->AddComponent<Animator>();
            a->controller = enemy;
            auto* aim = o->AddComponent<MultiAimConstraint>();
            aim->constrainedObject = head;
            aim->sourceObject = target;
            aim->weight = 0.7f;
            o->SetActive(true);
            a->SetFloat("Jittering", 0.6f);
        }
        for (int i = 0; i < 120; ++i) world.Tick(1.0f / 60.0f);  // past the first transitions
    }
};

void BM_AnimatedFrame(benchmark::State& state) {
    Scene scene(200, 50);
    bench::RunFramesCountingAllocations(state, [&] { scene.world.Tick(1.0f / 60.0f); });
}
BENCHMARK(BM_AnimatedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
