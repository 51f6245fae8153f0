// Loading content as it grows: a scene of N objects with a box collider each (read, built, adopted
// and given to physics on the first frame, then unloaded by the next scene), one object with a
// 10 MB name above thirty children, 200,000 scene-event calls on one component and a scripted input
// of 200,000 events. Each should cost in proportion to its size: the time per object (or call, or
// event) should hold from the smallest size to the largest, as "per_item" shows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/core_types.h"
#include "engine/core/log.h"
#include "engine/core/scene_event.h"
#include "engine/core/scripted_input.h"
#include "engine/core/world.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_world.h"

namespace unseen {
namespace {

// A component holding one list of scene-event calls, as story triggers and UI controls do.
class EventHolder : public Component {
public:
    SceneEvent onFire;
    static void Reflect(TypeBuilder<EventHolder>& b) { b.field("onFire", &EventHolder::onFire); }
};

class ContentFolder {
public:
    ContentFolder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "unseen-bench-XXXXXX").string();
        root_ = mkdtemp(tmpl.data()) ? tmpl : std::string(".");
        std::filesystem::create_directories(root_ + "/scenes");
        write("scenes/empty.json", R"({"objects": []})");
    }
    ~ContentFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::string& root() const { return root_; }
    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(root_ + "/" + relative, std::ios::binary) << text;
    }

private:
    std::string root_;
};

struct Game {
    explicit Game(const ContentFolder& content) : assets(content.root()) {
        Log::SetConsoleEnabled(false);
        RegisterCoreTypes(registry);
        RegisterPhysicsTypes(registry);
        registry.Component<EventHolder>("EventHolder");
        world = std::make_unique<World>(registry, assets);
        physics = std::make_unique<PhysicsWorld>(*world);
        world->services().Set<PhysicsWorld>(physics.get());
        world->AddSystem(FramePhase::Physics, physics.get());
        world->time().fixedDeltaTime = 1.0f / 60.0f;
        world->sceneList().Add({"empty", "scenes/empty.json"});
        world->sceneList().Add({"big", "scenes/big.json"});
    }
    ~Game() {
        world->DestroyAllObjects();
        Log::SetConsoleEnabled(true);
    }
    bool Load(const char* scene) {
        if (!world->LoadSceneNow(scene)) return false;
        world->Tick(0);  // the first frame: physics makes the colliders' bodies
        return true;
    }

    TypeRegistry registry;
    AssetStore assets;
    std::unique_ptr<World> world;
    std::unique_ptr<PhysicsWorld> physics;
};

std::string BoxesScene(long objects) {
    std::string text = R"({"objects": [)";
    for (long i = 0; i < objects; ++i) {
        text += i ? "," : "";
        text += R"({"name": "Box)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i % 100 * 2) + ", 0, " +
                std::to_string(i / 100 * 2) + R"(], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]})";
    }
    return text + "]}";
}

void PerItem(benchmark::State& state, long items) {
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(items) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Timed: loading "big" and its first frame; the switch back to "empty" is not timed.
void TimeLoadsOfBig(benchmark::State& state, Game& game) {
    for (auto _ : state) {
        if (!game.Load("big")) state.SkipWithError("the scene did not load");
        state.PauseTiming();
        game.Load("empty");
        state.ResumeTiming();
    }
}

// Timed: reading, building and adopting the scene, and its first frame.
void BM_LoadSceneOfBoxColliders(benchmark::State& state) {
    ContentFolder content;
    content.write("scenes/big.json", BoxesScene(state.range(0)));
    Game game(content);
    TimeLoadsOfBig(state, game);
    PerItem(state, state.range(0));
}
BENCHMARK(BM_LoadSceneOfBoxColliders)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Timed: the next scene replacing it (every object destroyed, every body taken out of physics).
void BM_UnloadSceneOfBoxColliders(benchmark::State& state) {
    ContentFolder content;
    content.write("scenes/big.json", BoxesScene(state.range(0)));
    Game game(content);
    for (auto _ : state) {
        state.PauseTiming();
        if (!game.Load("big")) state.SkipWithError("the scene did not load");
        state.ResumeTiming();
        game.Load("empty");
    }
    PerItem(state, state.range(0));
}
BENCHMARK(BM_UnloadSceneOfBoxColliders)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One object named with state.range(0) bytes, above thirty children with a collider each.
void BM_LoadObjectWithLongName(benchmark::State& state) {
    ContentFolder content;
    std::string children;
    for (int i = 0; i < 30; ++i)
        children += std::string(i ? "," : "") + R"({"name": "Child)" + std::to_string(i) +
                    R"(", "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]})";
    content.write("scenes/big.json", R"({"objects": [{"name": ")" + std::string(static_cast<size_t>(state.range(0)), 'N') +
                                         R"(", "components": [{"type": "BoxCollider"}], "children": [)" + children + "]}]}");
    Game game(content);
    TimeLoadsOfBig(state, game);
    PerItem(state, state.range(0));
}
BENCHMARK(BM_LoadObjectWithLongName)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

// One component whose scene event makes state.range(0) calls on an object of the scene.
void BM_LoadSceneEventCalls(benchmark::State& state) {
    ContentFolder content;
    std::string calls;
    for (long i = 0; i < state.range(0); ++i)
        calls += std::string(i ? "," : "") + R"({"target": "Target", "component": "GameObject", "method": "SetActive", "arg": true})";
    content.write("scenes/big.json", R"({"objects": [{"name": "Target"}, {"name": "Holder", "components": [{"type": "EventHolder", "onFire": [)" +
                                         calls + "]}]}]}");
    Game game(content);
    TimeLoadsOfBig(state, game);
    PerItem(state, state.range(0));
}
BENCHMARK(BM_LoadSceneEventCalls)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// A scripted input file of state.range(0) events, a hundred a frame, of every device kind.
void BM_LoadScriptedInput(benchmark::State& state) {
    ContentFolder content;
    const char* kinds[] = {R"("key": "w", "down": true)", R"("mouse": {"dx": 1.5, "dy": -2, "x": 0.5, "y": 0.5})",
                           R"("button": "left", "down": false)", R"("pad": {"leftStick": [0.5, 0.25]})",
                           R"("padButton": "south", "down": true)", R"("touch": {"id": 1, "x": 0.2, "y": 0.8, "phase": "move"})",
                           R"("call": "Target/GameObject.SetActive", "arg": true)"};
    std::string events;
    for (long i = 0; i < state.range(0); ++i)
        events += std::string(i ? "," : "") + R"({"frame": )" + std::to_string(i / 100) + ", " + kinds[i % 7] + "}";
    content.write("input.json", R"({"events": [)" + events + "]}");
    Log::SetConsoleEnabled(false);
    for (auto _ : state) {
        ScriptedInput input;
        if (!input.Load(content.root() + "/input.json")) state.SkipWithError("the script did not load");
        benchmark::DoNotOptimize(input.deviceEvents().size());
    }
    Log::SetConsoleEnabled(true);
    PerItem(state, state.range(0));
}
BENCHMARK(BM_LoadScriptedInput)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace unseen

BENCHMARK_MAIN();
