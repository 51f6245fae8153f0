// One frame over 1,000 objects with one per-frame component each, and the heap allocations a
// steady-state frame makes (counted by a replaced global allocator).
#include <benchmark/benchmark.h>

#include "bench/support/frame_loop.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/component.h"
#include "engine/core/world.h"



namespace {

using namespace unseen;

class Spinner : public Component {
public:
    float angle = 0;
    void Update() override {
        angle += 90.0f * world().time().deltaTime;
        transform().setLocalRotation(Quat::Euler(0, angle, 0));
    }
};

// The engine's own cost: a per-frame step that does almost nothing.
class Counter : public Component {
public:
    long frames = 0;
    void Update() override { ++frames; }
};

class Waiter : public Component {
public:
    Routine Loop() {
        for (;;) co_await WaitForSeconds(0.05);
    }
    void Start() override { StartRoutine(Loop()); }
};

template <class PerFrame>
struct Fixture {
    TypeRegistry registry;
    AssetStore assets;
    World world{registry, assets};
    explicit Fixture(int objects) {
        world.time().fixedDeltaTime = 1.0f / 60.0f;
        for (int i = 0; i < objects; ++i) {
            GameObject* o = world.CreateObject("Object" + std::to_string(i));
            o->AddComponent<PerFrame>();
            if (i % 100 == 0) o->AddComponent<Waiter>();
        }
        for (int i = 0; i < 10; ++i) world.Tick(0);  // starts and first routine steps done
    }
};

template <class PerFrame>
void BM_FrameOver1000Objects(benchmark::State& state) {
    Fixture<PerFrame> f(1000);
    bench::RunFramesCountingAllocations(state, [&] { f.world.Tick(0); });
}
BENCHMARK_TEMPLATE(BM_FrameOver1000Objects, Counter)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_FrameOver1000Objects, Spinner)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
