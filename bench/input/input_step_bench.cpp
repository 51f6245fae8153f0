// One input step for a player on the shipped document while the mouse, a stick and keys change
// every step, and the heap allocations such a step makes (counted by a replaced global allocator).
#include <benchmark/benchmark.h>

#include "bench/support/frame_loop.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/world.h"
#include "engine/input/input_module.h"
#include "engine/input/input_system.h"
#include "engine/input/player_input.h"
#include "engine/platform/module_context.h"
#include "game/player/PlayerInputs.h"



namespace {

using namespace unseen;

// state.range(0): 0 keyboard and mouse, 1 gamepad. Each run stays on one scheme: switching schemes
// (a different device picked up) is an event, not a per-frame cost.
void BM_PlayerInputStep(benchmark::State& state) {
    const bool gamepad = state.range(0) == 1;
    TypeRegistry registry;
    registry.Component<PlayerInputs>("PlayerInputs");
    RegisterInputTypes(registry);
    AssetStore assets(UNSEEN_TEST_CONTENT_DIR);
    auto world = std::make_unique<World>(registry, assets);
    AppConfig config;
    auto modules = std::make_unique<ModuleContext>(*world, config);
    InstallInput(*modules);
    InputSystem& system = *world->services().Get<InputSystem>();
    GameObject* player = world->CreateObject("Player");
    player->SetActive(false);
    auto* inputs = player->AddComponent<PlayerInputs>();
    player->AddComponent<PlayerInput>();
    player->SetActive(true);
    InputDevice& pad = system.devices().AddGamepad("pad", false);

    long step = 0;
    auto change = [&] {
        float s = static_cast<float>(step % 7) / 7.0f;
        bool down = step % 2 == 0;
        if (!gamepad) {
            system.devices().AddPointerDelta({s + 0.5f, -s});
            system.devices().SetKey("w", down);
            system.devices().SetKey("space", down);
        } else {
            system.devices().SetStick(pad, "leftStick", {s, 0.5f});
            system.devices().SetPadButton(pad, "buttonSouth", down);
        }
        ++step;
    };
    for (int i = 0; i < 40; ++i) {  // warm up: every message path has run once
        change();
        system.Step();
    }
    bench::RunFramesCountingAllocations(
        state,
        [&] {
            change();
            system.Step();
            benchmark::DoNotOptimize(inputs->move);
        },
        "allocs_per_step");
    ShutDown(modules, world);
}
BENCHMARK(BM_PlayerInputStep)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
