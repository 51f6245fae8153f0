// A frame of the loop_test scene, headless, with every server the game runs, and the heap
// allocations such a steady-state frame makes, in three places of the loop:
// 0: the player at Agnes, inside her interactable's volume (the prompt over her head, the trigger's
//    contacts, the interaction step with nothing pressed);
// 1: the player in the hall's mouth, inside the camera trigger (its priority raised every physics
//    step, the rig showing the virtual camera aimed at the thing);
// 2: the game paused, the menu open (time stands still; input, the UI and the pause-input step run).
#include <benchmark/benchmark.h>

#include "app/modules.h"
#include "bench/support/frame_loop.h"
#include "engine/core/world.h"
#include "engine/platform/module_context.h"
#include "game/flow/PauseMenuManager.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace unseen;

void BM_LoopFrame(benchmark::State& state) {
    test::TempDir data;
    TypeRegistry registry;
    RegisterAllTypes(registry);
    AssetStore assets(UNSEEN_TEST_CONTENT_DIR);
    AppConfig config;
    config.headless = true;
    config.dataDir = data.path();
    auto world = std::make_unique<World>(registry, assets);
    world->time().fixedDeltaTime = 1.0f / 60.0f;
    auto modules = std::make_unique<ModuleContext>(*world, config);
    InstallModules(*modules);
    std::string error;
    if (!world->sceneList().LoadFromFile(assets.fullPath("scenes/index.json"), error) ||
        !world->LoadSceneNow("loop_test", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 150; ++i) world->Tick(0);  // the intro plays out
    GameObject* player = world->FindObject("Player");
    const int where = static_cast<int>(state.range(0));
    if (where == 0) player->transform().setPosition({0, 0, -2});
    if (where == 1) player->transform().setPosition({0, 0, 3.8f});
    for (int i = 0; i < 60; ++i) world->Tick(0);  // contacts reported, the prompt or camera settled
    if (where == 2) world->FindFirstObjectOfType<PauseMenuManager>()->Pause();
    for (int i = 0; i < 30; ++i) world->Tick(0);
    bench::RunFramesCountingAllocations(state, [&] { world->Tick(0); });
    ShutDown(modules, world);
}
BENCHMARK(BM_LoopFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
