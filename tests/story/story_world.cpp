/*
 * Runs a headless world for story tests at one fixed step. Types are registered before the world
 * exists, and the services are set before the modules are installed; Build then adds objects to
 * the active scene and Frames steps them.
 */
#include "tests/story/story_world.h"

#include "app/modules.h"
#include "engine/anim/anim_module.h"
#include "engine/core/scene_builder.h"
#include "engine/render/render_module.h"
#include "engine/ui/ui_module.h"

namespace unseen::test {

StoryWorld::StoryWorld() : assets(UNSEEN_TEST_CONTENT_DIR) {
    RegisterAllTypes(registry);
    config.headless = true;
    world = std::make_unique<World>(registry, assets);
    world->time().fixedDeltaTime = kDt;
    // The world gets the addresses of fixture members, so a test that resizes the screen changes
    // the one the world uses.
    world->services().Set<Screen>(&screen);
    world->services().Set<Overlay>(&overlay);
    modules = std::make_unique<ModuleContext>(*world, config);
    InstallRender(*modules);
    InstallAnim(*modules);
    InstallUi(*modules);
}

StoryWorld::~StoryWorld() { ShutDown(modules, world); }

void StoryWorld::Build(const std::string& objects) {
    SceneBuilder builder(*world);
    std::vector<std::unique_ptr<GameObject>> built;
    std::vector<GameObject*> roots;
    std::string error;
    // A failure leaves only Build, before Adopt: the calling test goes on without the objects.
    ASSERT_TRUE(builder.BuildFromJson(Json::parse("{\"objects\": [" + objects + "]}"), "story test scene", built, roots,
                                      error))
        << error;
    world->Adopt(built, roots, world->activeScene());
}

void StoryWorld::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        // Cleared before each tick, so afterwards the overlay holds the last frame's quads alone.
        overlay.Clear();
        world->Tick(kDt);
    }
}

GameObject* StoryWorld::Object(const std::string& path) const { return world->FindByPath(path); }

}  // namespace unseen::test
