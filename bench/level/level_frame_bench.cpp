// The whole frame of the shipped level but the drawing: input, physics and trigger contacts, the
// game's components, the crowd, timelines, the UI laid out over a recording overlay, on one core
// (the process is pinned to the CPU it starts on), with the heap allocations a steady frame makes.
//
// The level is loaded as the game loads it (every module, headless) and left to play its intro;
// then the player walks a small circle through the real input devices (W held, the mouse turning),
// in steady situations (no story beat fires while it is measured):
// 0: in the front yard, alone, as at the start of the game;
// 1: in the east yard, stalked: the enemy shown by the greenhouse, 40 m off, and chasing, slowed
//    to a walk so it does not arrive (and end the game) while it is measured;
// 2: in the kitchen, by the cat, the table and their prompts, looking round where it stands.
// Reports the frame's median and 99th percentile in microseconds of this thread's CPU time (what the
// frame costs the core, not how long another tenant of the machine held it) next to Google
// Benchmark's mean of the wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/modules.h"
#include "bench/support/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/module_context.h"
#include "engine/platform/screen.h"
#include "engine/render/overlay.h"
#include "game/enemy/EnemyAI.h"
#include "game/enemy/EnemyHandler.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace unseen;

constexpr float kDt = 1.0f / 60.0f;

// Keeps this process (and the threads it starts) on the CPU it runs on now.
void PinToOneCore() {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(sched_getcpu(), &set);
    sched_setaffinity(0, sizeof set, &set);
}

struct LevelFrame {
    test::TempDir data;
    TypeRegistry registry;
    AssetStore assets{UNSEEN_TEST_CONTENT_DIR};
    AppConfig config;
    HeadlessScreen screen{1280, 720};
    RecordingOverlay overlay;
    std::unique_ptr<World> world;
    std::unique_ptr<ModuleContext> modules;
    InputDevices* devices = nullptr;

    bool Open(std::string& error) {
        PinToOneCore();
        Log::SetConsoleEnabled(false);
        RegisterAllTypes(registry);
        config.headless = true;
        config.dataDir = config.configDir = data.path();
        config.contentDir = UNSEEN_TEST_CONTENT_DIR;
        world = std::make_unique<World>(registry, assets);
        world->time().fixedDeltaTime = kDt;
        world->services().Set<Screen>(&screen);
        world->services().Set<Overlay>(&overlay);
        modules = std::make_unique<ModuleContext>(*world, config);
        if (!world->sceneList().LoadFromFile(assets.fullPath("scenes/index.json"), error)) return false;
        InstallModules(*modules);
        if (auto* input = world->services().Get<InputSystem>()) devices = &input->devices();
        if (!devices) {
            error = "no input devices";
            return false;
        }
        if (!world->LoadSceneNow("level", &error)) return false;
        for (int i = 0; i < 600; ++i) Frame();  // the intro and the arrival line play out
        return true;
    }

    void Place(const char* spot) {
        GameObject* player = world->FindWithTag("Player");
        GameObject* at = world->FindByPath(std::string("Level/Spots/") + spot);
        if (player && at) player->transform().setPosition(at->transform().position());
    }

    bool walking = true;

    // One frame of walking a circle (forward held) or standing, the view turning right.
    void Frame() {
        devices->SetKey("w", walking);
        devices->AddPointerDelta({3, 0});
        overlay.Clear();
        world->Tick(kDt);
    }

    ~LevelFrame() {
        if (world) ShutDown(modules, world);
    }
};

double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

void BM_LevelFrame(benchmark::State& state) {
    LevelFrame level;
    std::string error;
    if (!level.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int situation = static_cast<int>(state.range(0));
    EnemyHandler* handler = level.world->FindFirstObjectOfType<EnemyHandler>();
    if (situation == 1) {
        level.Place("EastYard");
        if (handler) {
            handler->MoveEnemy(5);  // by the greenhouse
            handler->EnableEnemy();
            handler->StartChase();
            if (EnemyAI* ai = handler->enemy.get()) ai->minSpeed = ai->maxSpeed = 0.3f;
        }
    }
    if (situation == 2) {
        level.Place("AtKitchen");
        level.walking = false;
    }
    for (int i = 0; i < 120; ++i) level.Frame();  // contacts, prompts and the chase settle

    std::vector<double> micros;
    micros.reserve(1 << 16);
    bench::RunFramesCountingAllocations(state, [&] {
        const double t0 = ThreadMicros();
        level.Frame();
        if (micros.size() < micros.capacity()) micros.push_back(ThreadMicros() - t0);
    });
    if (situation == 1 && handler && handler->enemy) {
        EnemyAI* ai = handler->enemy.get();
        state.counters["enemy_chasing"] = ai->isChasing() ? 1 : 0;
        GameObject* player = level.world->FindWithTag("Player");
        if (player) state.counters["enemy_distance_m"] = Distance(ai->transform().position(), player->transform().position());
    }
    state.counters["p50_us"] = Percentile(micros, 0.5);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["max_us"] = micros.empty() ? 0 : micros.back();
}
// Loading the level as New game does, with the navigation mesh already in the cache (the first load
// bakes and stores it; the ones measured read it back): wall time in milliseconds, on one core.
void BM_LevelLoad(benchmark::State& state) {
    LevelFrame level;
    std::string why;
    if (!level.Open(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (!level.world->LoadSceneNow("level", &why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        level.Frame();
    }
    state.counters["load_ms_p50"] = Percentile(ms, 0.5);
    state.counters["load_ms_max"] = ms.empty() ? 0 : ms.back();
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

// 15 s of play each.
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->Iterations(900);

}  // namespace

BENCHMARK_MAIN();
