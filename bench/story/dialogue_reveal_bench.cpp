// A frame during a dialogue reveal, per language: the manager's reveal routine steps the line on
// its label, the runtime holds the conversation, the UI lays the label out and draws it (headless,
// into a recording overlay). A line that ends is followed by the same line again, begun between
// frames. Goal: allocs_per_frame 0 once every line has been shown once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/modules.h"
#include "bench/support/frame_loop.h"
#include "engine/audio/audio_module.h"
#include "engine/core/scene_builder.h"
#include "engine/core/world.h"
#include "engine/dialogue/dialogue_module.h"
#include "engine/dialogue/dialogue_runtime.h"
#include "engine/platform/screen.h"
#include "engine/render/overlay.h"
#include "engine/ui/ui_module.h"
#include "game/story/DialogueManager.h"
#include "tests/ui/language_samples.h"

namespace unseen {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Dialogue", "components": [
    {"type": "DialogueAssign"}, {"type": "AudioSource", "playOnAwake": false}, {"type": "AudioManager"},
    {"type": "DialogueManager", "containerNPC": "UI/NpcPanel", "textNpc": "UI/NpcPanel/Line"}]},
  {"name": "UI", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]}, {"type": "RectTransform"}],
   "children": [{"name": "NpcPanel", "components": [
       {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
        "anchoredPosition": [0, -40], "sizeDelta": [1440, 230]},
       {"type": "Image", "color": [0, 0, 0, 0.8]}],
     "children": [{"name": "Line", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [36, 72], "sizeDelta": [1368, 140]},
       {"type": "Text", "fontSize": 34}]}]}]}]})";

// One NPC node that says the sample, with a voice, and then says it again.
Json SampleGraph(const test::LanguageSample& sample) {
    Json text = Json::object();
    for (auto lang : kDialogueLanguages) text[std::string(lang)] = sample.line;
    return {{"start", 1},
            {"nodes", {{{"id", 1}, {"type", "npc"}, {"tag", "Marta"}, {"next", 1},
                        {"lines", {{{"text", text}, {"voice", "sounds/voice_blip.ogg"}}}}}}}};
}

void RevealFrame(benchmark::State& state, const test::LanguageSample& sample) {
    TypeRegistry registry;
    RegisterAllTypes(registry);
    AssetStore assets(UNSEEN_TEST_CONTENT_DIR);
    AppConfig config;
    config.headless = true;
    HeadlessScreen screen{1920, 1080};
    RecordingOverlay overlay;
    auto world = std::make_unique<World>(registry, assets);
    world->time().fixedDeltaTime = 1.0f / 60.0f;
    world->services().Set<Screen>(&screen);
    world->services().Set<Overlay>(&overlay);
    auto modules = std::make_unique<ModuleContext>(*world, config);
    InstallAudio(*modules);
    InstallUi(*modules);
    InstallDialogue(*modules);

    SceneBuilder builder(*world);
    std::vector<std::unique_ptr<GameObject>> built;
    std::vector<GameObject*> roots;
    std::string error;
    if (!builder.BuildFromJson(Json::parse(kScene), "bench", built, roots, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    world->Adopt(built, roots, world->activeScene());
    auto graph = ParseDialogueGraph(SampleGraph(sample), "dialogues/bench.json", assets, error);
    if (!graph) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto* manager = world->FindFirstObjectOfType<DialogueManager>();
    world->FindFirstObjectOfType<DialogueAssign>()->dialogue.graph = graph;
    world->Tick(0);
    manager->BeginActionNode(1);

    auto frame = [&] {
        overlay.Clear();
        world->Tick(0);
    };
    auto nextLineWhenDone = [&] {
        if (!manager->isRevealing()) manager->CallNext();
    };
    // Every glyph of the line in the cache and every buffer at its size: a line shown before.
    for (int i = 0; i < 600; ++i) {
        nextLineWhenDone();
        frame();
    }
    bench::RunFramesCountingAllocationsBetween(state, nextLineWhenDone, frame);
    manager->EndDialogue();
    ShutDown(modules, world);
}

}  // namespace
}  // namespace unseen

int main(int argc, char** argv) {
    for (const auto& sample : unseen::test::LanguageSamples())
        benchmark::RegisterBenchmark(("DialogueRevealFrame/" + sample.code).c_str(), unseen::RevealFrame, sample)
            ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
