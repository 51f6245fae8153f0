// A frame of the player walking and looking around (input, physics, controller, animator, audio),
// and the heap allocations such a steady-state frame makes.
#include <benchmark/benchmark.h>

#include "bench/support/frame_loop.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/modules.h"
#include "engine/anim/anim_module.h"
#include "engine/audio/audio_module.h"
#include "engine/core/scene_builder.h"
#include "engine/core/scripted_input.h"
#include "engine/core/world.h"
#include "engine/input/input_module.h"
#include "engine/physics/physics_module.h"
#include "engine/platform/screen.h"


namespace {

using namespace unseen;

// Times World::Tick on a small headless world built from the inline scene below. BM_PlayerFrame
// creates the world, registers the screen, installs four modules and adds a scripted input system,
// and only then builds and adopts the scene, so the player's components start with everything
// already in place. The script then drives the player through the Input phase, and after an
// untimed run-in the measured loop repeats the same tick.
constexpr const char* kScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
  {"name": "Player", "tag": "Player", "layer": 8, "components": [
    {"type": "CharacterController", "height": 1.8, "radius": 0.4, "center": [0, 0.9, 0]},
    {"type": "PlayerInputs"}, {"type": "PlayerInput"},
    {"type": "Animator", "controller": "animations/player.controller.json"},
    {"type": "AudioSource", "playOnAwake": false},
    {"type": "FirstPersonController", "CameraTarget": "Player/CameraTarget", "GroundLayers": [0],
     "stepA": "sounds/step_a.ogg", "stepB": "sounds/step_b.ogg"}],
   "children": [{"name": "CameraTarget", "position": [0, 1.6, 0]}]}]})";

void BM_PlayerFrame(benchmark::State& state) {
    TypeRegistry registry;
    RegisterAllTypes(registry);
    AssetStore assets(UNSEEN_TEST_CONTENT_DIR);
    AppConfig config;
    config.headless = true;
    HeadlessScreen screen;
    auto world = std::make_unique<World>(registry, assets);
    world->time().fixedDeltaTime = 1.0f / 60.0f;
    world->services().Set<Screen>(&screen);
    auto modules = std::make_unique<ModuleContext>(*world, config);
    InstallPhysics(*modules);
    InstallAnim(*modules);
    InstallAudio(*modules);
    InstallInput(*modules);
    // Hold W and keep the mouse moving, so every step of the controller runs.
    Json events = Json::array();
    events.push_back({{"frame", 1}, {"key", "w"}, {"down", true}});
    // Motion comes on even frames from 2 to 199998, which makes 99999 events. W goes down on frame
    // 1 and no event releases it.
    for (int f = 2; f < 200000; f += 2) events.push_back({{"frame", f}, {"mouse", {{"dx", 1.5}, {"dy", 0.2}}}});
    ScriptedInput script;
    script.LoadFromJson(Json{{"events", events}}, "bench");
    world->AddSystem(FramePhase::Input, &script, -500);
    SceneBuilder builder(*world);
    std::vector<std::unique_ptr<GameObject>> built;
    std::vector<GameObject*> roots;
    std::string error;
    if (!builder.BuildFromJson(Json::parse(kScene), "bench", built, roots, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    world->Adopt(built, roots, world->activeScene());
    // Untimed frames first, so that start-up work and first-use allocations stay out of the
    // steady-state count.
    for (int i = 0; i < 120; ++i) world->Tick(0);
    bench::RunFramesCountingAllocations(state, [&] { world->Tick(0); });
    // The world was given the address of this local script, so the script is taken out before the
    // world is shut down.
    world->RemoveSystem(&script);
    ShutDown(modules, world);
}
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
