// Cost of a language switch in a level-sized scene: 200 labels bound to the real catalogue, two
// localized dropdowns and 1500 other objects the switch has to walk past. Goal: the main-thread part
// of a switch (table swap, every LocalizedText, the dropdowns, OnLanguageChange) under 10 ms once the
// file has been read. Also measured: reading and parsing a file (on the task runner's worker, off the
// main thread) and the first UI layout after a switch, which re-shapes and re-rasterizes every label.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_builder.h"
#include "engine/core/world.h"
#include "engine/platform/folders.h"
#include "engine/platform/screen.h"
#include "engine/render/overlay.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/ui_system.h"
#include "game/settings/LocalizationManager.h"
#include "game/settings/language_file.h"
#include "game/settings/settings_types.h"

namespace unseen {
namespace {

constexpr int kLabels = 200;
constexpr int kOtherObjects = 1500;

std::string PathOf(const std::string& code) {
    return std::string(UNSEEN_TEST_CONTENT_DIR) + "/" + std::string(LocalizationManager::kLanguageFolder) + "/" + code + ".json";
}

struct Level {
    Level() : world(registry, assets) {
        RegisterUiTypes(registry);
        RegisterSettingsTypes(registry);
        AppFolders::Set("/tmp", "/tmp", UNSEEN_TEST_CONTENT_DIR);
        world.services().Set<Screen>(&screen);
        world.services().Set<Overlay>(&overlay);
        ui = std::make_unique<UiSystem>(world);
        english = ReadLanguageFile(PathOf("en"));
        build();
        world.Tick(1.0f / 60);
    }
    ~Level() {
        world.DestroyAllObjects();
        LocalizationManager::ResetForTests();
    }

    void build() {
        // Labels take the catalogue's keys in turn, so every category and text length is in the mix.
        std::vector<std::pair<std::string, std::string>> keys;
        for (const auto& [category, texts] : *english.table)
            for (const auto& [key, text] : texts) keys.push_back({category, key});
        Json labels = Json::array();
        for (int i = 0; i < kLabels; ++i) {
            const auto& [category, key] = keys[static_cast<size_t>(i) % keys.size()];
            labels.push_back({{"name", "Label " + std::to_string(i)},
                              {"active", i % 4 != 0},  // menus that are closed
                              {"components",
                               {{{"type", "RectTransform"}, {"anchoredPosition", {0, 40 * (i % 25)}}, {"sizeDelta", {900, 40}}},
                                {{"type", "Text"}, {"text", key}, {"fontSize", 28}},
                                {{"type", "LocalizedText"}, {"category", category}, {"key", key}}}}});
        }
        for (const char* name : {"Window Mode", "Frame Rate"}) {
            labels.push_back({{"name", name},
                              {"components",
                               {{{"type", "RectTransform"}},
                                {{"type", "Dropdown"}, {"options", {{{"text", "a"}}, {{"text", "b"}}}}}}}});
            labels.push_back({{"name", std::string(name) + " Options"},
                              {"components", {{{"type", "DrowdownOptionsLocalizer"}, {"dropdown", std::string("Canvas/") + name}}}},
                              {"children",
                               {{{"name", "0"}, {"active", false}, {"components", {{{"type", "Text"}}, {{"type", "LocalizedText"}, {"category", "settings"}, {"key", "on"}}}}},
                                {{"name", "1"}, {"active", false}, {"components", {{{"type", "Text"}}, {{"type", "LocalizedText"}, {"category", "settings"}, {"key", "off"}}}}}}}});
        }
        Json objects = Json::array();
        objects.push_back({{"name", "Settings"}, {"components", {{{"type", "LocalizationManager"}}}}});
        objects.push_back({{"name", "Canvas"},
                           {"components", {{{"type", "Canvas"}}, {{"type", "RectTransform"}}}},
                           {"children", labels}});
        for (int i = 0; i < kOtherObjects / 5; ++i) {
            Json children = Json::array();
            for (int j = 0; j < 4; ++j) children.push_back({{"name", "Part " + std::to_string(j)}});
            objects.push_back({{"name", "Prop " + std::to_string(i)}, {"children", children}});
        }
        SceneBuilder builder(world);
        std::vector<std::unique_ptr<GameObject>> built;
        std::vector<GameObject*> roots;
        std::string error;
        if (!builder.BuildFromJson(Json{{"objects", objects}}, "level.json", built, roots, error)) std::abort();
        world.Adopt(built, roots, world.activeScene());
    }

    TypeRegistry registry;
    AssetStore assets;
    HeadlessScreen screen{1920, 1080};
    RecordingOverlay overlay;
    World world;
    std::unique_ptr<UiSystem> ui;
    LanguageFileResult english;
};

void ReadAndParse(benchmark::State& state, std::string code) {
    for (auto _ : state) {
        LanguageFileResult file = ReadLanguageFile(PathOf(code));
        if (file.status != LanguageFileResult::Status::Loaded) state.SkipWithError(file.error.c_str());
        benchmark::DoNotOptimize(file.table);
    }
}

// The part of a switch that runs on the main thread once the file is in: from English to `code` and
// back, so each iteration is one switch.
void SwitchOnMainThread(benchmark::State& state, std::string code) {
    Level level;
    LanguageFileResult other = ReadLanguageFile(PathOf(code));
    LocalizationManager* manager = LocalizationManager::Instance();
    bool toOther = true;
    for (auto _ : state) {
        manager->ApplyLanguageFile(toOther ? code : "en", toOther ? other : level.english);
        toOther = !toOther;
    }
    state.counters["labels"] = kLabels;
}

// One switch and the UI layout of the next frame, which lays out and rasterizes every changed label
// (the visible three quarters; closed menus are laid out when they open).
void SwitchAndLayOut(benchmark::State& state, std::string code) {
    Level level;
    LanguageFileResult other = ReadLanguageFile(PathOf(code));
    LocalizationManager* manager = LocalizationManager::Instance();
    bool toOther = true;
    for (int warm = 0; warm < 2; ++warm, toOther = !toOther) {  // glyph caches filled, as after a first visit
        manager->ApplyLanguageFile(toOther ? code : "en", toOther ? other : level.english);
        level.ui->RunLayout();
    }
    for (auto _ : state) {
        manager->ApplyLanguageFile(toOther ? code : "en", toOther ? other : level.english);
        level.overlay.Clear();
        level.ui->RunLayout();
        toOther = !toOther;
    }
}

}  // namespace
}  // namespace unseen

int main(int argc, char** argv) {
    for (const char* code : {"en", "rs", "jp", "hi"})
        benchmark::RegisterBenchmark((std::string("ReadAndParse/") + code).c_str(), unseen::ReadAndParse, code)
            ->Unit(benchmark::kMicrosecond);
    for (const char* code : {"es", "jp", "hi"}) {
        benchmark::RegisterBenchmark((std::string("SwitchOnMainThread/") + code).c_str(), unseen::SwitchOnMainThread, code)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("SwitchAndLayOut/") + code).c_str(), unseen::SwitchAndLayOut, code)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
