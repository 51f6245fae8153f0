// A frame with screen prompts over 3D targets while the camera turns (so prompts keep going behind
// it and coming back), laid out by the UI over a recording overlay, and the heap allocations such a
// steady-state frame makes.
#include <benchmark/benchmark.h>

#include "bench/support/frame_loop.h"

#include <cmath>
#include <string>

#include "app/modules.h"
#include "engine/anim/anim_module.h"
#include "engine/core/scene_builder.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/render/overlay.h"
#include "engine/render/render_module.h"
#include "engine/ui/ui_module.h"

namespace {

using namespace unseen;

std::string PromptScene(int prompts) {
    std::string targets, elements;
    for (int i = 0; i < prompts; ++i) {
        const std::string n = std::to_string(i);
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(prompts);
        targets += R"(, {"name": "Target )" + n + R"(", "position": [)" + std::to_string(6 * std::sin(angle)) + ", 1, " +
                   std::to_string(6 * std::cos(angle)) + "]}";
        elements += std::string(i ? ", " : "") + R"({"name": "Prompt )" + n + R"(", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 1], "sizeDelta": [300, 64]},
            {"type": "Image", "color": [0, 0, 0, 0.8]},
            {"type": "UIFollowTarget", "target": "Target )" + n + R"("}],
           "children": [{"name": "Label", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Text", "text": "Fuse box", "fontSize": 32, "alignment": 4, "enableWordWrapping": false}]}]})";
    }
    return R"({"objects": [{"name": "Pivot", "position": [0, 1.6, 0]},
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "follow": "Pivot"}]})" +
           targets + R"(, {"name": "HUD", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [)" +
           elements + "]}]}";
}

void BM_PromptFrame(benchmark::State& state) {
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
    InstallRender(*modules);
    InstallAnim(*modules);
    InstallUi(*modules);
    SceneBuilder builder(*world);
    std::vector<std::unique_ptr<GameObject>> built;
    std::vector<GameObject*> roots;
    std::string error;
    if (!builder.BuildFromJson(Json::parse(PromptScene(static_cast<int>(state.range(0)))), "bench", built, roots, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    world->Adopt(built, roots, world->activeScene());
    Transform& pivot = world->FindObject("Pivot")->transform();
    float yaw = 0;
    auto frame = [&] {
        yaw += 1.5f;  // a full turn every four seconds: every prompt hides and shows again
        pivot.setRotation(Quat::Euler({0, yaw, 0}));
        overlay.Clear();
        world->Tick(1.0f / 60.0f);
    };
    // Warm up a full turn: every prompt has been hidden once (its canvas group made), every label drawn.
    for (int i = 0; i < 480; ++i) frame();
    bench::RunFramesCountingAllocations(state, frame);
    world->DestroyAllObjects();
    modules.reset();
}
BENCHMARK(BM_PromptFrame)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
