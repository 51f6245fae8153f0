#include "app/application.h"

#include <chrono>
#include <fstream>

#include "app/modules.h"
#include "engine/core/scripted_input.h"
#include "engine/core/world.h"
#include "engine/platform/files.h"
#include "engine/platform/folders.h"
#include "engine/platform/module_context.h"

namespace unseen {

int RunApplication(const AppOptions& options) {
    Log::SetConsoleLevel(options.logLevel);
    AppConfig config = options.config;
    if (config.contentDir.empty()) config.contentDir = AppFolders::FindContentFolder("/proc/self/exe", UNSEEN_SOURCE_CONTENT_DIR);
    if (config.dataDir.empty()) {
        config.dataDir = AppFolders::DefaultPersistentDataPath();
        if (config.configDir.empty()) config.configDir = AppFolders::DefaultConfigPath();
    } else if (config.configDir.empty()) {
        config.configDir = config.dataDir;
    }
    std::string error;
    if (!EnsureDirectory(config.dataDir, &error) || !EnsureDirectory(config.configDir, &error)) {
        Log::Error(error);
        return 1;
    }

    TypeRegistry registry;
    RegisterAllTypes(registry);
    AssetStore assets(config.contentDir);
    auto world = std::make_unique<World>(registry, assets);
    auto modules = std::make_unique<ModuleContext>(*world, config);
    world->time().fixedDeltaTime = config.fixedDt;
    if (!world->sceneList().LoadFromFile(assets.fullPath("scenes/index.json"), error)) {
        Log::Error(error);
        return 1;
    }
    InstallModules(*modules);

    ScriptedInput script;
    if (!options.inputFile.empty()) {
        if (!script.Load(options.inputFile)) return 1;
        world->AddSystem(FramePhase::Input, &script, -500);
    }

    std::string scene = options.scene.empty() ? "0" : options.scene;
    if (!world->LoadSceneNow(scene, &error)) return 1;

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (long frame = 0; !world->quitRequested() && (config.frames < 0 || frame < config.frames); ++frame) {
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        world->Tick(frame == 0 ? 1.0f / 60.0f : dt);
    }

    int status = 0;
    if (!options.dumpFile.empty()) {
        std::string text = world->Dump().dump(2);
        if (!WriteFileAtomic(options.dumpFile, text, &error)) {
            Log::Error("Cannot write the dump: " + error);
            status = 1;
        }
    }
    world->RemoveSystem(&script);
    ShutDown(modules, world);
    return status;
}

}  // namespace unseen
