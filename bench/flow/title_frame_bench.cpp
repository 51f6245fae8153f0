// A steady frame of the title screen (the real scene, laid out by the UI over a recording overlay,
// the achievement service's answer queue polled), with the selection walking the menu, and the heap
// allocations such a frame makes; and the answer queue's own frame with answers waiting in it.
#include <benchmark/benchmark.h>

#include "bench/support/frame_loop.h"

#include <filesystem>
#include <memory>
#include <string>

#include "app/modules.h"
#include "engine/core/world.h"
#include "engine/platform/folders.h"
#include "engine/platform/screen.h"
#include "engine/render/overlay.h"
#include "engine/services/scripted_achievement_service.h"
#include "engine/services/service_answers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_module.h"

namespace {

using namespace unseen;

void BM_TitleFrame(benchmark::State& state) {
    const std::string data = (std::filesystem::temp_directory_path() / "unseen-title-bench").string();
    std::filesystem::create_directories(data);
    AppFolders::Set(data, data, UNSEEN_TEST_CONTENT_DIR);
    TypeRegistry registry;
    RegisterAllTypes(registry);
    AssetStore assets(UNSEEN_TEST_CONTENT_DIR);
    AppConfig config;
    config.headless = true;
    HeadlessScreen screen(1920, 1080);
    RecordingOverlay overlay;
    auto world = std::make_unique<World>(registry, assets);
    world->time().fixedDeltaTime = 1.0f / 60.0f;
    world->services().Set<Screen>(&screen);
    world->services().Set<Overlay>(&overlay);
    auto modules = std::make_unique<ModuleContext>(*world, config);
    InstallUi(*modules);
    ServiceAnswers answers(world.get());
    ScriptedAchievementService service(answers);
    world->services().Set<AchievementService>(&service);
    std::string error;
    if (!world->sceneList().LoadFromFile(assets.fullPath("scenes/index.json"), error) || !world->LoadSceneNow("title", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    EventSystem* events = EventSystem::current(*world);
    long frames = 0;
    auto frame = [&] {
        // Down the menu and back up, one step every 20 frames.
        if (++frames % 20 == 0) events->Navigate((frames / 80) % 2 ? MoveDirection::Up : MoveDirection::Down);
        overlay.Clear();
        world->Tick(1.0f / 60.0f);
    };
    for (int i = 0; i < 240; ++i) frame();  // every entry selected and drawn once
    bench::RunFramesCountingAllocations(state, frame);
    world->DestroyAllObjects();
    modules.reset();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);

void BM_AnswerQueueFrame(benchmark::State& state) {
    ServiceAnswers answers;
    for (int i = 0; i < state.range(0); ++i) answers.Post([] {}, 1 << 30);  // a service that never answers
    answers.DeliverFrame();
    bench::RunFramesCountingAllocations(state, [&] { answers.DeliverFrame(); });
}
BENCHMARK(BM_AnswerQueueFrame)->Arg(0)->Arg(9)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
