/*
 * Sets up a world with a headless screen and a recording overlay, then drives it frame by frame
 * with scripted touches. Build adopts objects from scene JSON, Play loads events timed from the
 * world's frame counter, and Frames ticks the world so the script system can deliver them in the
 * input phase. A touchPoint needs a built and laid-out scene, and Play has no effect on widgets
 * until Frames runs.
 */
#include "touch_world.h"

#include "engine/core/core_types.h"
#include "engine/core/scene_builder.h"
#include "engine/input/input_module.h"
#include "engine/ui/ui_module.h"
#include "game/game_types.h"

namespace unseen::test {

TouchWorld::TouchWorld() : assets(UNSEEN_TEST_CONTENT_DIR) {
    RegisterCoreTypes(registry);
    RegisterInputTypes(registry);
    RegisterUiTypes(registry);
    RegisterGameTypes(registry);
    config.headless = true;
    world = std::make_unique<World>(registry, assets);
    world->services().Set<Screen>(&screen);
    world->services().Set<Overlay>(&overlay);
    modules = std::make_unique<ModuleContext>(*world, config);
    InstallInput(*modules);
    InstallUi(*modules);
    world->AddSystem(FramePhase::Input, &script, -500);
}

TouchWorld::~TouchWorld() {
    // The script is the last member declared, so it is destroyed before the world; the world must
    // let go of its pointer first.
    world->RemoveSystem(&script);
    ShutDown(modules, world);
}

void TouchWorld::Build(const std::string& sceneJson) {
    SceneBuilder builder(*world);
    std::vector<std::unique_ptr<GameObject>> built;
    std::vector<GameObject*> roots;
    std::string error;
    ASSERT_TRUE(builder.BuildFromJson(Json::parse(sceneJson), "touch test scene", built, roots, error)) << error;
    world->Adopt(built, roots, world->activeScene());
    Frames(1);
}

void TouchWorld::Play(const std::string& events) {
    Json list = Json::parse(events);
    long base = world->time().frameCount;
    // Event frames are relative to the call: with the counter at 7, frame 1 becomes 8.
    for (auto& e : list) e["frame"] = e["frame"].get<long>() + base;
    ASSERT_TRUE(script.LoadFromJson(Json{{"events", list}}, "touch test script"));
}

void TouchWorld::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        // Clearing before the tick leaves just the last frame's drawing in the overlay.
        overlay.Clear();
        world->Tick(kDt);
    }
}

Vec2 TouchWorld::touchPoint(const char* path, Vec2 offsetPixels) {
    RectTransform* rt = get<RectTransform>(path);
    if (!rt) return {};
    Vec2 c = rt->rect().center() + offsetPixels;
    // Pixels become fractions of the screen: (640, 360) on 1280x720 gives (0.5, 0.5).
    return {c.x / static_cast<float>(screen.width()), c.y / static_cast<float>(screen.height())};
}

std::string TouchEvent(int frame, int finger, const char* phase, Vec2 at) {
    return R"({"frame": )" + std::to_string(frame) + R"(, "touch": {"id": )" + std::to_string(finger) +
           R"(, "phase": ")" + phase + R"(", "x": )" + std::to_string(at.x) + R"(, "y": )" + std::to_string(at.y) + "}}";
}

}  // namespace unseen::test
