// The settings menu open on screen, and the settings' own work: a frame with the menu open (layout
// and drawing of every row; goal 0 allocations a frame), a slider dragged across (each step applies
// and stores the value), and a scene's start (every setting applied and stored, the menu filled).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/modules.h"
#include "bench/support/frame_loop.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/scene_builder.h"
#include "engine/core/world.h"
#include "engine/platform/folders.h"
#include "engine/platform/preferences.h"
#include "engine/platform/screen.h"
#include "engine/render/overlay.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_system.h"
#include "game/settings/GameSettings.h"
#include "game/settings/LocalizationManager.h"
#include "tests/support/temp_dir.h"

namespace unseen {
namespace {

// Draws nothing and keeps nothing, so the frame's own allocations are what is counted.
class NullOverlay : public Overlay {
public:
    // Ids start at 1 and are never reused, so each texture gets its own and 0 is never handed out.
    TextureId CreateTexture(int, int, const uint8_t*) override { return ++next; }
    void UpdateTexture(TextureId, int, int, const uint8_t*) override {}
    void DestroyTexture(TextureId) override {}
    // Counting is the one trace a quad leaves; world quads are not counted.
    void AddQuad(const OverlayQuad&) override { ++quads; }
    void AddWorldQuad(const WorldQuad&) override {}
    TextureId next = 0;
    long quads = 0;
};

// Members are destroyed in reverse order, so `ui` and `writer` go before `world`, and `world`
// before the screen, overlay and preferences it was given as plain pointers. `dir` comes first so
// that the folder outlives the preferences kept in it. Keep new members on the right side of
// `world`.
struct MenuScene {
    explicit MenuScene(bool fileStore) : world(registry, assets) {
        RegisterAllTypes(registry);
        AppFolders::Set(dir.path(), dir.path(), UNSEEN_TEST_CONTENT_DIR);
        prefs = std::make_unique<Preferences>(fileStore ? dir.file("preferences.json") : std::string());
        world.services().Set<Preferences>(prefs.get());
        writer = std::make_unique<PreferencesWriter>(world, *prefs);
        world.services().Set<Screen>(&screen);
        world.services().Set<Overlay>(&overlay);
        // The loader ignores the path it is given and returns this scene's own mixer, so
        // "mixer/Master" needs no asset on disk.
        assets.RegisterLoader<AudioMixer>([this](const std::string&, std::string&) { return mixer; });
        ui = std::make_unique<UiSystem>(world);
        ui->SetOverlay(&overlay);
        // Prefix of the control paths spliced into the JSON below. They have to match the object
        // names in the settings_menu template, and the slider benchmark spells one of them out
        // again.
        const std::string m = "SettingsMenu/Panel/";
        const std::string scene = R"({"objects": [{"name": "EventSystem", "components": [{"type": "EventSystem"}]},
          {"name": "Settings", "components": [{"type": "LocalizationManager"}, {"type": "GameSettings", "audioMixer": "mixer/Master",
            "drowdownFps": ")" + m + R"(Left/Frame Rate/Dropdown", "drowdownWindowMode": ")" + m + R"(Left/Window Mode/Dropdown",
            "dropdownResolution": ")" + m + R"(Left/Resolution/Dropdown", "toggleVsync": ")" + m + R"(Left/Vertical Sync",
            "dropdownLanguage": ")" + m + R"(Left/Language/Dropdown", "masterVolume": ")" + m + R"(Right/Master Volume/Slider",
            "cameraSensitivity_X": ")" + m + R"(Right/Horizontal/Slider", "cameraSensitivity_Y": ")" + m + R"(Right/Vertical/Slider",
            "invertCameraMovement": ")" + m + R"(Right/Invert Camera", "reduceMotion": ")" + m + R"(Right/Reduce Motion"}]},
          {"name": "SettingsMenu", "template": "settings_menu"}]})";
        SceneBuilder builder(world);
        std::vector<std::unique_ptr<GameObject>> built;
        std::vector<GameObject*> roots;
        std::string error;
        // A constructor has no benchmark state to report an error through, so a scene that fails
        // to build ends the process.
        if (!builder.BuildFromJson(Json::parse(scene), "bench.json", built, roots, error)) std::abort();
        world.Adopt(built, roots, world.activeScene());
        for (int i = 0; i < 10; ++i) world.Tick(1.0f / 60);  // started, language switched, glyphs cached
    }
    // The writer goes first, while the world and preferences it refers to are intact. The objects
    // follow while `ui` and the services still exist, and the manager's static state is cleared
    // last so that the next scene starts afresh.
    ~MenuScene() {
        writer.reset();
        world.DestroyAllObjects();
        LocalizationManager::ResetForTests();
    }

    test::TempDir dir;
    TypeRegistry registry;
    AssetStore assets{UNSEEN_TEST_CONTENT_DIR};
    HeadlessScreen screen{1280, 720};
    NullOverlay overlay;
    std::shared_ptr<AudioMixer> mixer = std::make_shared<AudioMixer>();
    std::unique_ptr<Preferences> prefs;
    World world;
    std::unique_ptr<PreferencesWriter> writer;
    std::unique_ptr<UiSystem> ui;
};

void BM_FrameWithTheMenuOpen(benchmark::State& state) {
    MenuScene scene(true);
    // The ten warm-up ticks have already drawn quads, so the counter reports the difference: 50000
    // more quads over 1000 iterations gives 50 a frame.
    const long before = scene.overlay.quads;
    bench::RunFramesCountingAllocations(state, [&] { scene.world.Tick(1.0f / 60); });
    state.counters["quads_per_frame"] =
        state.iterations() ? static_cast<double>(scene.overlay.quads - before) / static_cast<double>(state.iterations()) : 0;
}
BENCHMARK(BM_FrameWithTheMenuOpen)->Unit(benchmark::kMicrosecond);

// A finger or mouse dragging the volume: one value change a frame, applied and stored.
void BM_DragTheVolumeSlider(benchmark::State& state) {
    MenuScene scene(state.range(0) != 0);
    Slider* volume = scene.world.FindByPath("SettingsMenu/Panel/Right/Master Volume/Slider")->GetComponent<Slider>();
    int step = 0;
    bench::RunFramesCountingAllocations(state, [&] {
        // The remainder is taken on integers before the division, giving 0.00, 0.01 up to 0.99 and
        // then 0.00 again, so no step repeats the value of the step before it.
        volume->SetValue(static_cast<float>(step++ % 100) / 100.0f);
        scene.world.Tick(1.0f / 60);
    });
    state.SetLabel(state.range(0) ? "preferences file" : "store in memory");
}
BENCHMARK(BM_DragTheVolumeSlider)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What a scene's start costs the settings: every setting applied and stored.
void BM_ApplyEverySetting(benchmark::State& state) {
    MenuScene scene(state.range(0) != 0);
    GameObject* settings = scene.world.FindByPath("Settings");
    for (auto _ : state) {
        // Switching the object off and on stands in for a scene's start without rebuilding the
        // scene. Both halves are timed, LocalizationManager is toggled too as it sits on the same
        // object, and no tick runs here, so work left for a later frame is not in the figure.
        settings->SetActive(false);
        settings->SetActive(true);
    }
    state.SetLabel(state.range(0) ? "preferences file" : "store in memory");
}
BENCHMARK(BM_ApplyEverySetting)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace unseen

BENCHMARK_MAIN();
