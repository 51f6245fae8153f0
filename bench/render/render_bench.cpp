// A level-sized scene (a 6 x 6 grid of rooms with walls, props, lamps and the player's flashlight)
// drawn at 1280x720. Reports frames per second with the GPU work finished (glFinish), and the CPU time
// per frame spent outside the driver: the world's frame plus the renderer's culling, sorting and
// light choice.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/core/core_types.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_api.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/render/render_scene.h"
#include "engine/render/sdl_window.h"
#include "tests/render/xvfb_display.h"

namespace unseen {
namespace {

// Builds a synthetic level in code and times frames of it from a camera that turns on the spot.
// Level::Open makes the world, the window and the renderer in that order, since each needs the one
// before, and then fills the world through Build. Each Frame ticks the world, renders it and waits
// for the GPU, handing back only the CPU share, while the benchmark loop measures the whole. An X
// display must be running before Open is called.
constexpr int kW = 1280, kH = 720;

class Level {
public:
    // Returns false with the reason in error when the window or the renderer cannot be made. The
    // destructor copes with a half-opened level, because resetting an empty pointer does nothing.
    bool Open(std::string& error) {
        RegisterCoreTypes(registry_);
        RegisterRenderTypes(registry_);
        world_ = std::make_unique<World>(registry_, assets_);
        world_->time().fixedDeltaTime = 1.0f / 60.0f;
        world_->services().Set<RenderScene>(&scene_);
        AppConfig config;
        config.width = kW;
        config.height = kH;
        window_ = SdlWindow::Open(*world_, config, "English");
        if (!window_) {
            error = "no GL window";
            return false;
        }
        // Without this the frame rate could be held to the display's refresh instead of showing
        // the cost of a frame.
        window_->SetVSyncCount(0);
        world_->services().Set<Screen>(window_.get());
        renderer_ = GlRenderer::Create(*world_, window_.get(), error);
        if (!renderer_) return false;
        Build();
        return true;
    }
    // Explicit because the implicit order, the reverse of declaration, would destroy the window
    // before the world, which still holds it as its Screen service.
    ~Level() {
        renderer_.reset();
        world_.reset();
        window_.reset();
    }

    void Build() {
        const int rooms = 6;
        const float size = 8;
        for (int i = 0; i < rooms; ++i)
            for (int j = 0; j < rooms; ++j) {
                // With six rooms of 8 units the centres run from -24 to 16 on both axes.
                Vec3 c{(i - rooms / 2) * size, 0, (j - rooms / 2) * size};
                Mesh("plane", c, {size, 1, size}, {0.25f, 0.24f, 0.22f, 1});
                // The ceiling is the floor's plane turned over by a pitch of 180, so that it faces
                // down into the room.
                Mesh("plane", c + Vec3{0, 3, 0}, {size, 1, size}, {0.2f, 0.2f, 0.2f, 1}, 180);
                // Two walls per room with a doorway gap each.
                Mesh("box", c + Vec3{-size * 0.3f, 1.5f, size * 0.5f}, {size * 0.4f, 3, 0.2f}, {0.3f, 0.29f, 0.27f, 1});
                // Each piece is 3.2 long: the first covers -4 to -0.8 and this one 0.8 to 4,
                // leaving a gap of 1.6.
                Mesh("box", c + Vec3{size * 0.3f, 1.5f, size * 0.5f}, {size * 0.4f, 3, 0.2f}, {0.3f, 0.29f, 0.27f, 1});
                // Rooms get walls only on their +z and +x sides; the other two sides are closed by
                // the neighbours' walls, except on the grid's outer edge.
                Mesh("box", c + Vec3{size * 0.5f, 1.5f, -size * 0.3f}, {0.2f, 3, size * 0.4f}, {0.28f, 0.28f, 0.3f, 1});
                Mesh("box", c + Vec3{size * 0.5f, 1.5f, size * 0.3f}, {0.2f, 3, size * 0.4f}, {0.28f, 0.28f, 0.3f, 1});
                const char* props[] = {"box", "sphere", "capsule", "cylinder"};
                for (int k = 0; k < 4; ++k)
                    Mesh(props[k], c + Vec3{-2.5f + k * 1.6f, 0.5f, -2 + (k % 2) * 3.0f}, {0.8f, 0.8f, 0.8f},
                         {0.4f + 0.1f * k, 0.3f, 0.25f, 1});
                // A checkerboard, so 18 of the 36 rooms have a lamp.
                if ((i + j) % 2 == 0) {
                    GameObject* lamp = world_->CreateObject("Lamp");
                    lamp->transform().setPosition(c + Vec3{0, 2.5f, 0});
                    auto* l = lamp->AddComponent<Light>();
                    l->range = 7;
                    l->intensity = 1.5f;
                }
            }
        GameObject* cam = world_->CreateObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({-3, 1.6f, -10});
        cam->transform().setRotation(Quat::Euler(5, 20, 0));
        camera_ = cam->AddComponent<Camera>();
        // A child of the camera, so the beam turns with the view.
        GameObject* flash = world_->CreateObject("Flashlight", cam);
        flash->transform().setLocalPosition({0.2f, -0.2f, 0});
        auto* spot = flash->AddComponent<Light>();
        spot->lightType = LightType::Spot;
        spot->range = 15;
        spot->intensity = 2.5f;
    }

    MeshRenderer* Mesh(const char* mesh, Vec3 p, Vec3 s, Color color, float pitch = 0) {
        GameObject* o = world_->CreateObject(mesh);
        o->transform().setPosition(p);
        o->transform().setRotation(Quat::Euler(pitch, 0, 0));
        o->transform().setLocalScale(s);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->color = color;
        // Ten per room (floor, ceiling, four wall pieces, four props), 360 in all.
        ++meshes;
        return r;
    }

    // One frame; returns the CPU milliseconds spent outside GL.
    double Frame(int frame) {
        auto t0 = std::chrono::steady_clock::now();
        // The player walks and looks around so culling has work to do.
        camera_->transform().setRotation(Quat::Euler(5, 20 + static_cast<float>(frame % 360), 0));
        world_->Tick(1.0f / 60.0f);
        // Read before RenderFrame, so that driver time stays out; the renderer's own preparation
        // time is added from its stats below.
        double tickMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        renderer_->RenderFrame(*world_, kW, kH);
        // Waits for the GPU, so its work falls inside the timed iteration though not in the
        // returned figure.
        glFinish();
        return tickMs + renderer_->stats().prepareMs;
    }

    int meshes = 0;
    const RenderStats& stats() const { return renderer_->stats(); }

private:
    TypeRegistry registry_;
    AssetStore assets_;
    RenderScene scene_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<GlRenderer> renderer_;
    // Null until Build has run, so Frame may be called only after Open succeeds.
    Camera* camera_ = nullptr;
};

void BM_LevelFrame1280x720(benchmark::State& state) {
    // Declared before the level so that it is destroyed after it, keeping the X server up while
    // the window closes.
    test::XvfbDisplay display;
    std::string why;
    if (!display.Start(why)) {
        state.SkipWithError(("no X display: " + why).c_str());
        return;
    }
    Level level;
    if (!level.Open(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (int i = 0; i < 5; ++i) level.Frame(i);  // uploads and shader warm-up
    // Starts again at 0, so the timed views begin at a yaw of 20 and advance one degree a frame.
    int frame = 0;
    double cpuMs = 0, drawn = 0;
    for (auto _ : state) {
        cpuMs += level.Frame(frame++);
        drawn += level.stats().drawn;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frame), benchmark::Counter::kIsRate);
    state.counters["cpu_ms_outside_driver"] = cpuMs / frame;
    state.counters["meshes"] = level.meshes;
    state.counters["drawn_per_frame"] = drawn / frame;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    state.SetLabel(renderer ? renderer : "unknown GL");
}
// Wall time, because waiting for the GPU would barely show in the main thread's CPU time.
BENCHMARK(BM_LevelFrame1280x720)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
}  // namespace unseen

BENCHMARK_MAIN();
