// The game's level as it ships, drawn at 1280x720 in a private Xvfb (Mesa's llvmpipe unless the
// machine has something better): every module installed, the scene loaded from content/, whole
// frames ticked (input, game code, UI, render, swap). The camera stands at each named place of the
// level looking four ways, a view per frame, so a frame's cost is the level's, not one lucky angle's.
//
// UNSEEN_BENCH_RENDER_SCALE sets the render scale (the settings' choice; 1 when unset).
// Reports frames per second over all views, the median and the worst view, and the figures of the
// renderer (meshes drawn, lights per draw). Every view's time goes to stderr, slowest first.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/modules.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/graphics_quality.h"
#include "engine/platform/heap_tuning.h"
#include "engine/platform/module_context.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/camera_rig.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_renderer.h"
#include "tests/render/xvfb_display.h"
#include "tests/support/temp_dir.h"

namespace unseen {
namespace {

constexpr int kW = 1280, kH = 720;
constexpr float kEyeHeight = 1.6f;  // metres above a spot

// The places a player stands (the story's spots in Level/Spots, not the enemy's or the people's).
const char* const kPlaces[] = {"PlayerStart", "Gate",          "Road",         "FrontPorch",      "BackPorch",
                               "HallFoot",    "StairsFoot",    "StairsTop",    "AtLivingRoom",    "AtStudy",
                               "AtDiningRoom", "AtKitchen",    "UpperLanding", "AtChildRoom",     "AtMasterBedroom",
                               "AtGuestRoom", "AtAtticRoom",   "AtticDoorFront", "AtWell",        "ShedFront",
                               "ShedInside",  "BarnFront",     "BarnInside",   "GreenhouseFront", "GreenhouseInside",
                               "Orchard",     "EastYard"};

struct View {
    std::string name;
    Vec3 position;
    Quat rotation;
    double totalMs = 0;
    double cpuMs = 0;   // every thread of the process (the rasteriser's too)
    double mainMs = 0;  // the main thread alone (game, driver, vertex work)
    double minMs = 1e9, minCpuMs = 1e9;  // the view's fastest frame: what it costs when nothing else runs
    int frames = 0;
    int drawn = 0, fogged = 0, hidden = 0, lightsUsed = 0;  // the renderer's figures at the view's last frame
    int drawsByLights[shaders::kMaxLights + 1] = {};
};

double CpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

class LoadedLevel {
public:
    bool Open(std::string& error) {
        // The heap as the game sets it up, so the driver's per-frame blocks behave as they do there.
        TuneHeap();
        if (!display_.Start(error, "1280x720x24")) return false;
        Log::SetConsoleEnabled(false);
        RegisterAllTypes(registry_);
        config_.width = kW;
        config_.height = kH;
        config_.dataDir = config_.configDir = data_.path();
        config_.contentDir = UNSEEN_TEST_CONTENT_DIR;
        world_ = std::make_unique<World>(registry_, assets_);
        world_->time().fixedDeltaTime = 1.0f / 60.0f;
        modules_ = std::make_unique<ModuleContext>(*world_, config_);
        if (!world_->sceneList().LoadFromFile(assets_.fullPath("scenes/index.json"), error)) return false;
        InstallModules(*modules_);
        renderer_ = world_->services().Get<GlRenderer>();
        if (!renderer_) {
            error = "no renderer (no GL window)";
            return false;
        }
        if (!world_->LoadSceneNow("level", &error)) return false;
        for (int i = 0; i < 10; ++i) world_->Tick(1.0f / 60.0f);
        // UNSEEN_BENCH_RENDER_SCALE=0.5: the 3D view at that fraction of the window, as the setting sets it.
        if (const char* scale = std::getenv("UNSEEN_BENCH_RENDER_SCALE"))
            if (auto* quality = world_->services().Get<GraphicsQuality>()) quality->renderScale = static_cast<float>(std::atof(scale));

        // The camera follows an eye of our own; the rig (and any virtual camera) stays out of it.
        GameObject* cameraObject = world_->FindWithTag("MainCamera");
        Camera* camera = cameraObject ? cameraObject->GetComponent<Camera>() : nullptr;
        if (!camera) {
            error = "the level has no main camera";
            return false;
        }
        if (auto* rig = cameraObject->GetComponent<CameraRig>()) rig->setEnabled(false);
        eye_ = world_->CreateObject("Bench Eye");
        camera->follow = eye_;

        for (const char* place : kPlaces) {
            GameObject* spot = world_->FindByPath(std::string("Level/Spots/") + place);
            if (!spot) {
                error = std::string("no spot ") + place;
                return false;
            }
            const char* only = getenv("UNSEEN_BENCH_VIEW");
            if (only && std::string(only) != place) continue;
            for (int quarter = 0; quarter < 4; ++quarter) {
                float yaw = spot->transform().rotation().eulerAngles().y + 90.0f * static_cast<float>(quarter);
                views_.push_back({std::string(place) + (quarter ? "+" + std::to_string(90 * quarter) : ""),
                                  spot->transform().position() + Vec3{0, kEyeHeight, 0}, Quat::Euler(4, yaw, 0)});
            }
        }
        return true;
    }

    ~LoadedLevel() {
        if (world_) ShutDown(modules_, world_);
    }

    // One whole frame at view `i`; returns its milliseconds.
    double Frame(size_t i) {
        View& v = views_[i % views_.size()];
        eye_->transform().setPosition(v.position);
        eye_->transform().setRotation(v.rotation);
        if (Screen* screen = world_->services().Get<Screen>()) {
            // Settings may pace frames; the benchmark wants them as fast as they come.
            screen->SetVSyncCount(0);
            screen->SetTargetFrameRate(-1);
        }
        double cpu0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID), main0 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
        auto t0 = std::chrono::steady_clock::now();
        world_->Tick(1.0f / 60.0f);
        glFinish();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        v.totalMs += ms;
        double cpu = CpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
        v.cpuMs += cpu;
        v.minMs = std::min(v.minMs, ms);
        v.minCpuMs = std::min(v.minCpuMs, cpu);
        v.mainMs += CpuMs(CLOCK_THREAD_CPUTIME_ID) - main0;
        ++v.frames;
        v.drawn = renderer_->stats().drawn;
        v.fogged = renderer_->stats().fogged;
        v.hidden = renderer_->stats().hidden;
        v.lightsUsed = renderer_->stats().lightsUsed;
        std::copy(std::begin(renderer_->stats().drawsByLights), std::end(renderer_->stats().drawsByLights), v.drawsByLights);
        return ms;
    }

    // Saves what each place looks like (its first view, offscreen, without the UI) as DIR/<place>.png;
    // every view of it (DIR/<place>+90.png and so on) with UNSEEN_BENCH_SHOTS_ALL=1.
    void SaveShots(const std::string& folder) {
        const size_t step = std::getenv("UNSEEN_BENCH_SHOTS_ALL") ? 1 : 4;
        for (size_t i = 0; i < views_.size(); i += step) {
            Frame(i);
            renderer_->RenderFrame(*world_, kW, kH);
            std::string error;
            if (!renderer_->SaveLastFrame(folder + "/" + views_[i].name + ".png", error))
                std::fprintf(stderr, "cannot save %s: %s\n", views_[i].name.c_str(), error.c_str());
        }
    }

    std::vector<View>& views() { return views_; }
    const RenderStats& stats() const { return renderer_->stats(); }

private:
    test::XvfbDisplay display_;
    test::TempDir data_;
    TypeRegistry registry_;
    AssetStore assets_{UNSEEN_TEST_CONTENT_DIR};
    AppConfig config_;
    std::unique_ptr<World> world_;
    std::unique_ptr<ModuleContext> modules_;
    GlRenderer* renderer_ = nullptr;
    GameObject* eye_ = nullptr;
    std::vector<View> views_;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t k = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(k, v.size() - 1)];
}

void BM_LevelViews1280x720(benchmark::State& state) {
    LoadedLevel level;
    std::string why;
    if (!level.Open(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    // UNSEEN_BENCH_SHOTS=DIR: pictures of the places first, to compare the look between builds.
    if (const char* shots = std::getenv("UNSEEN_BENCH_SHOTS")) level.SaveShots(shots);
    const size_t n = level.views().size();
    for (size_t i = 0; i < n; ++i) level.Frame(i);  // uploads, shader variants, glyphs
    for (View& v : level.views()) v.totalMs = 0, v.cpuMs = 0, v.mainMs = 0, v.minMs = v.minCpuMs = 1e9, v.frames = 0;

    std::vector<double> frames;
    frames.reserve(8192);
    double drawn = 0, lightsPerDraw = 0, triangles = 0;
    size_t i = 0;
    for (auto _ : state) {
        frames.push_back(level.Frame(i++));
        drawn += level.stats().drawn;
        triangles += static_cast<double>(level.stats().triangles);
        lightsPerDraw += level.stats().drawn ? static_cast<double>(level.stats().lightsUsed) / level.stats().drawn : 0;
    }
    std::vector<View> views = level.views();
    views.erase(std::remove_if(views.begin(), views.end(), [](const View& v) { return v.frames == 0; }), views.end());
    std::sort(views.begin(), views.end(),
              [](const View& a, const View& b) { return a.totalMs / a.frames > b.totalMs / b.frames; });
    std::vector<double> perView;
    double cpuMs = 0, mainMs = 0, minMs = 0, minCpuMs = 0;
    for (const View& v : views) {
        perView.push_back(v.totalMs / v.frames);
        cpuMs += v.cpuMs;
        mainMs += v.mainMs;
        minMs += v.minMs / static_cast<double>(views.size());
        minCpuMs += v.minCpuMs / static_cast<double>(views.size());
    }
    // ms, then meshes drawn / of those wholly in solid fog / skipped behind walls / lights summed over the draws
    std::fprintf(stderr, "view ms (slowest first; drawn/fogged/hidden/lights used):");
    for (size_t k = 0; k < views.size(); ++k)
        std::fprintf(stderr, "%s %s %.1f (%d/%d/%d/%d)", k % 4 ? "," : "\n ", views[k].name.c_str(), perView[k], views[k].drawn,
                     views[k].fogged, views[k].hidden, views[k].lightsUsed);
    // How many draws took each number of lights, over every view's last frame.
    std::fprintf(stderr, "\ndraws by lights (every view's last frame):");
    for (int n = 0; n <= shaders::kMaxLights; ++n) {
        int draws = 0;
        for (const View& v : views) draws += v.drawsByLights[n];
        std::fprintf(stderr, " %d:%d", n, draws);
    }
    std::fprintf(stderr, "\n");

    const double count = static_cast<double>(frames.size());
    state.counters["fps"] = benchmark::Counter(count, benchmark::Counter::kIsRate);
    state.counters["frame_ms_p50"] = Percentile(frames, 0.5);
    state.counters["frame_ms_p99"] = Percentile(frames, 0.99);
    state.counters["view_ms_median"] = Percentile(perView, 0.5);
    state.counters["view_ms_worst"] = perView.empty() ? 0 : perView.front();
    state.counters["view_ms_fastest_mean"] = minMs;
    // The heaviest view by its fastest frame: what it costs when no other tenant of the machine runs.
    double heaviestFastest = 0;
    std::string heaviestName = "-";
    for (const View& v : views)
        if (v.minMs > heaviestFastest) heaviestFastest = v.minMs, heaviestName = v.name;
    state.counters["heaviest_view_fastest_ms"] = heaviestFastest;
    std::fprintf(stderr, "heaviest view by its fastest frame: %s %.1f ms\n", heaviestName.c_str(), heaviestFastest);
    state.counters["cpu_ms_fastest_mean"] = minCpuMs;
    state.counters["cpu_ms_per_frame"] = count ? cpuMs / count : 0;
    state.counters["main_thread_ms_per_frame"] = count ? mainMs / count : 0;
    state.counters["triangles_per_frame"] = count ? triangles / count : 0;
    state.counters["drawn_per_frame"] = count ? drawn / count : 0;
    state.counters["lights_per_draw"] = count ? lightsPerDraw / count : 0;
    const char* scale = std::getenv("UNSEEN_BENCH_RENDER_SCALE");
    state.counters["render_scale"] = scale ? std::atof(scale) : 1.0;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    state.SetLabel(std::string(renderer ? renderer : "unknown GL") + "; worst " +
                   (views.empty() ? std::string("-") : views.front().name));
}
// Every view twice (UNSEEN_BENCH_PASSES sets how many times).
int Passes() {
    const char* p = std::getenv("UNSEEN_BENCH_PASSES");
    return p && std::atoi(p) > 0 ? std::atoi(p) : 2;
}
BENCHMARK(BM_LevelViews1280x720)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Passes() * 4 * std::size(kPlaces));

}  // namespace
}  // namespace unseen

BENCHMARK_MAIN();
