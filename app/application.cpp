/*
 * Carries one run of the game from its options to an exit status. Folders are settled first, then
 * the world and its modules are built, the optional input players and recorder are hooked in, and
 * the scene is loaded. The loop ticks the world until the frame limit, a quit request or a shader
 * failure ends it. The recording and the dump are written afterwards, while the world still lives.
 * The world and the input devices are handed plain pointers to objects local to the run, so these
 * are unhooked before ShutDown.
 */
#include "app/application.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/modules.h"
#include "app/start_timeline.h"
#include "engine/bot/bot_player.h"
#include "engine/bot/random_player.h"
#include "engine/core/scripted_input.h"
#include "engine/core/world.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_system.h"
#include "engine/platform/files.h"
#include "engine/platform/folders.h"
#include "engine/platform/module_context.h"
#include "engine/platform/screen.h"
#include "engine/render/gl_renderer.h"
#include "engine/ui/sprite_prefetch.h"

namespace unseen {

namespace {
// A route named on the command line: the path as given, else one of content/routes.
std::string FindRouteFile(const std::string& given, const AssetStore& assets) {
    if (FileExists(given)) return given;
    // A bare name such as intro is tried as routes/intro, then as routes/intro.route.json; a name
    // holding .. is not looked up among the assets. If neither exists, the name goes back as typed
    // and the caller tries to load that.
    for (const std::string& candidate : {"routes/" + given, "routes/" + given + ".route.json"})
        if (given.find("..") == std::string::npos && FileExists(assets.fullPath(candidate))) return assets.fullPath(candidate);
    return given;
}

// Scans the process status for the line that starts with the field and turns its kilobytes into
// megabytes: "VmRSS: 20480 kB" gives 20. The field needs its colon, since the number is read right
// after it. A missing line or file gives 0.
double StatusMb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
    return 0;
}

// The scene list, one "index name" line each, for --list-scenes.
int ListScenes(const std::string& contentDir) {
    SceneList list;
    std::string error;
    if (!list.LoadFromFile(contentDir + "/scenes/index.json", error)) {
        Log::Error(error);
        return kExitBadArgumentsOrContent;
    }
    for (int i = 0; i < list.size(); ++i) std::printf("%d %s\n", i, list.At(i)->name.c_str());
    return kExitPlayed;
}
}  // namespace

int RunApplication(const AppOptions& options) {
    MarkStartStep("main");
    Log::SetConsoleLevel(options.logLevel);
    AppConfig config = options.config;
    std::string error;
    if (config.contentDir.empty() &&
        !AppFolders::FindContentFolder("/proc/self/exe", UNSEEN_BUILD_DIR, UNSEEN_SOURCE_CONTENT_DIR, config.contentDir, error)) {
        Log::Error(error);
        return kExitBadArgumentsOrContent;
    }
    // Listing needs only the content folder, so it returns before a data folder is created or a
    // window opened.
    if (options.listScenes) return ListScenes(config.contentDir);
    // With --data-dir alone, the configuration goes into the same folder. The default folders come
    // in when no data folder is named, and a config folder already set is kept either way.
    if (config.dataDir.empty()) {
        config.dataDir = AppFolders::DefaultPersistentDataPath();
        if (config.configDir.empty()) config.configDir = AppFolders::DefaultConfigPath();
    } else if (config.configDir.empty()) {
        config.configDir = config.dataDir;
    }
    if (!EnsureDirectory(config.dataDir, &error) || !EnsureDirectory(config.configDir, &error)) {
        Log::Error(error);
        return kExitBadArgumentsOrContent;
    }

    SpritePrefetch prefetch;  // outlives the world, which may hold it as a service
    TypeRegistry registry;
    RegisterAllTypes(registry);
    MarkStartStep("types");
    AssetStore assets(config.contentDir);
    auto world = std::make_unique<World>(registry, assets);
    auto modules = std::make_unique<ModuleContext>(*world, config);
    world->time().fixedDeltaTime = config.fixedDt;
    if (!world->sceneList().LoadFromFile(assets.fullPath("scenes/index.json"), error)) {
        Log::Error(error);
        return kExitBadArgumentsOrContent;
    }
    // The first scene's pictures decode on a second core while the window and OpenGL start here.
    if (!config.headless && options.botRoute.empty()) {
        // The fallback to index 0 matches the one used for loading below. A bot route may name its
        // own scene and has not been read yet, which is why a bot run skips this.
        if (const SceneInfo* first = world->sceneList().Resolve(options.scene.empty() ? "0" : options.scene)) {
            prefetch.Start(assets, first->file);
            world->services().Set<SpritePrefetch>(&prefetch);
        }
    }
    InstallModules(*modules);
    // InstallModules returns right after the renderer when a start failure is set, so the later
    // servers have not been installed in that case.
    if (!modules->startFailure().empty()) {
        Log::Error(modules->startFailure());
        ShutDown(modules, world);
        return kExitCannotStart;
    }

    ScriptedInput script;
    if (!options.inputFile.empty()) {
        if (!script.Load(options.inputFile)) return kExitBadArgumentsOrContent;
        world->AddSystem(FramePhase::Input, &script, -500);
    }

    std::unique_ptr<BotPlayer> bot;
    std::string scene = options.scene;
    if (!options.botRoute.empty()) {
        BotRoute route;
        if (!LoadBotRoute(FindRouteFile(options.botRoute, assets), route, error)) {
            Log::Error(error);
            return kExitBadArgumentsOrContent;
        }
        // A scene named by --scene wins over the route's own. The name has to be read before the
        // route is moved into the player.
        if (scene.empty()) scene = route.scene;
        bot = std::make_unique<BotPlayer>(*world, std::move(route));
        world->AddSystem(FramePhase::Input, bot.get(), BotPlayer::kFrameOrder);
    }
    std::unique_ptr<RandomPlayer> randomPlayer;
    if (options.randomInputSeed >= 0) {
        RandomPlayerSettings settings;
        // The parser limits the seed to 0 through 4294967295, so the cast keeps its value.
        settings.seed = static_cast<unsigned>(options.randomInputSeed);
        settings.scenes = options.randomScenes;
        randomPlayer = std::make_unique<RandomPlayer>(*world, std::move(settings));
        world->AddSystem(FramePhase::Input, randomPlayer.get(), RandomPlayer::kFrameOrder);
    }
    InputSystem* input = world->services().Get<InputSystem>();
    std::unique_ptr<InputRecorder> recorder;
    if (!options.recordFile.empty() && input) {
        recorder = std::make_unique<InputRecorder>(*world, world->services().Get<Screen>());
        input->devices().SetWriteListener(recorder.get());
    }

    if (scene.empty()) scene = "0";
    if (!world->LoadSceneNow(scene, &error)) {
        // The recorder dies with this return, so the devices must let go of it first.
        if (recorder) input->devices().SetWriteListener(nullptr);
        return kExitBadArgumentsOrContent;
    }
    MarkStartStep("scene");

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    std::string renderFault;  // a shader the first frame did not use fails to compile
    // A negative count means no limit. With 3, frames 0, 1 and 2 run; with 0 the body is skipped
    // altogether.
    for (long frame = 0; (config.frames < 0 || frame < config.frames); ++frame) {
        if (world->quitRequested()) {
            // Random input finds the menus' Quit too; a soak plays on in the first scene.
            if (!randomPlayer) break;
            Log::Info("Random input: the game asked to quit; loading '" + scene + "' again");
            world->CancelQuit();
            world->LoadScene(scene);
        }
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // Frame 0 has no earlier frame to measure, so it gets 1/60 s; later frames get the wall
        // time since the previous one began.
        world->Tick(frame == 0 ? 1.0f / 60.0f : dt);
        if (frame == 0 && PrintFiguresOn()) {
            const double epoch = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            std::printf("first_frame_epoch %.4f\nfirst_frame_rss_mb %.1f\n", epoch, StatusMb("VmRSS:"));
        }
        if (frame == 0) {
            // What the first frame did not draw is decoded again when it is (and no longer held).
            world->services().Set<SpritePrefetch>(nullptr);
            prefetch.Finish();
            GlRenderer* renderer = world->services().Get<GlRenderer>();
            if (renderer && !renderer->CheckShadersNotDrawnAtStart(error)) {
                renderFault = "Cannot start the renderer: " + error;
                break;
            }
        }
    }
    // This way out skips OnRunEnded, the recording and the dump, but still unhooks the local
    // systems while both they and the world exist.
    if (!renderFault.empty()) {
        Log::Error(renderFault);
        if (recorder) input->devices().SetWriteListener(nullptr);
        if (randomPlayer) world->RemoveSystem(randomPlayer.get());
        if (bot) world->RemoveSystem(bot.get());
        world->RemoveSystem(&script);
        ShutDown(modules, world);
        return kExitCannotStart;
    }
    if (PrintFiguresOn()) {
        std::printf("rss_mb %.1f\nrss_peak_mb %.1f\n", StatusMb("VmRSS:"), StatusMb("VmHWM:"));
        std::fflush(stdout);
    }
    if (randomPlayer) {
        randomPlayer->OnRunEnded();
        world->RemoveSystem(randomPlayer.get());
    }

    // A failed bot step sets 3. A failed recording changes the status only while it is 0, but a
    // failed dump sets 1 over whatever is there, so a run where both bot and dump fail exits with
    // 1.
    int status = 0;
    if (bot) {
        bot->OnRunEnded();
        if (bot->outcome() != BotPlayer::Outcome::Succeeded) status = kExitBotStepFailed;
        world->RemoveSystem(bot.get());
    }
    if (recorder) {
        input->devices().SetWriteListener(nullptr);
        if (!recorder->Write(options.recordFile, config.fixedDt, world->activeScene()->name(), error)) {
            Log::Error(error);
            status = status ? status : kExitBadArgumentsOrContent;
        } else {
            Log::Info("Recorded " + std::to_string(recorder->events().size()) + " input events to " + options.recordFile);
        }
    }
    if (!options.dumpFile.empty()) {
        // Taken before ShutDown, while the objects to be written still exist.
        std::string text = world->Dump().dump(2);
        if (!WriteFileAtomic(options.dumpFile, text, &error)) {
            Log::Error("Cannot write the dump: " + error);
            status = kExitBadArgumentsOrContent;
        }
    }
    world->RemoveSystem(&script);
    ShutDown(modules, world);
    return status;
}

}  // namespace unseen
