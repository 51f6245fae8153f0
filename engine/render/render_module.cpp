#include "engine/render/render_module.h"

#include "engine/core/log.h"
#include "engine/render/camera_rig.h"
#include "engine/render/gl_driver_preload.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/mesh_data.h"
#include "engine/render/render_scene.h"
#include "engine/render/sdl_window.h"
#include "engine/render/texture.h"

namespace unseen {

void InstallRender(ModuleContext& context) {
    World& world = context.world;
    auto* scene = context.Keep(std::make_unique<RenderScene>());
    world.services().Set<RenderScene>(scene);
    auto* rig = context.Keep(std::make_unique<CameraRigSystem>());
    world.AddSystem(FramePhase::AfterUpdate, rig, CameraRigSystem::kOrder);
    if (context.config.headless) return;

    // --language, else the locale of the environment (as the platform module found it), else the
    // window asks SDL for the platform's preferred locales (empty here).
    const Screen* before = world.services().Get<Screen>();
    std::string language = context.config.systemLanguage;
    if (language.empty() && !LocaleFromEnvironment().empty())
        language = before ? before->systemLanguage() : SystemLanguageFromEnvironment();
    // The OpenGL driver loads on a worker while SDL connects to the display.
    context.Keep(std::make_unique<GlDriverPreload>())->Start();
    std::string error;
    std::unique_ptr<SdlWindow> opened = SdlWindow::Open(world, context.config, language, &error);
    if (!opened) {
        context.FailToStart(error);
        return;
    }
    SdlWindow* window = context.Keep(std::move(opened));
    world.services().Set<Screen>(window);
    world.services().Set<SdlEventHub>(&window->events());
    world.AddSystem(FramePhase::Input, window, SdlWindow::kPollOrder);
    world.AddSystem(FramePhase::EndOfFrame, window);

    world.assets().RegisterLoader<Texture>(&Texture::Load);
    world.assets().RegisterLoader<MeshAsset>(&MeshAsset::Load);
    // Beside the navigation cache; a run with no data folder compiles its shaders every time.
    std::string programCache = context.config.dataDir.empty() ? std::string() : context.config.dataDir + "/shadercache";
    std::unique_ptr<GlRenderer> made = GlRenderer::Create(world, window, error, std::move(programCache));
    if (!made) {
        context.FailToStart("Cannot start the renderer: " + error);
        return;
    }
    GlRenderer* renderer = context.Keep(std::move(made));
    renderer->setScreenshotPath(context.config.screenshotPath);
    world.services().Set<Overlay>(&renderer->overlay());
    world.services().Set<GlRenderer>(renderer);  // for benchmarks and tools reading its figures
    world.AddSystem(FramePhase::Render, renderer);
}

}  // namespace unseen
