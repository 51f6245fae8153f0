/*
 * Provides the shared fixture: a headless world with physics, animation, audio and input
 * installed, plus one player standing on a floor. The constructor sets up the world and hooks in
 * the input script, Build loads a scene and fills the player, controller and inputs pointers, and
 * then Play and Frames drive it. Those pointers are set only by Build, so a test has to call it
 * before using them.
 */
#include "player_world.h"

#include "app/modules.h"
#include "engine/anim/anim_module.h"
#include "engine/audio/audio_module.h"
#include "engine/core/scene_builder.h"
#include "engine/input/input_module.h"
#include "engine/physics/physics_module.h"
#include "tests/support/relative_script.h"

namespace unseen::test {

PlayerWorld::PlayerWorld() : assets(UNSEEN_TEST_CONTENT_DIR) {
    RegisterAllTypes(registry);
    config.headless = true;
    world = std::make_unique<World>(registry, assets);
    world->time().fixedDeltaTime = kDt;
    // The world is given the address of the fixture's own screen, so Build can still switch it to
    // mobile later.
    world->services().Set<Screen>(&screen);
    modules = std::make_unique<ModuleContext>(*world, config);
    InstallPhysics(*modules);
    InstallAnim(*modules);
    InstallAudio(*modules);
    InstallInput(*modules);
    world->AddSystem(FramePhase::Input, &script, -500);
}

PlayerWorld::~PlayerWorld() {
    // The script is a member the world refers to by pointer, so it is unhooked while the world
    // still exists.
    world->RemoveSystem(&script);
    ShutDown(modules, world);
}

void PlayerWorld::Build(const std::string& controllerFields, const std::string& extraObjects, bool mobile,
                        const std::string& playerPosition) {
    // Set before any object is created, so components that ask for the platform as they start see
    // the right one.
    screen.setMobile(mobile);
    // The comma is added only when there is text to follow, since a dangling one would make the
    // JSON invalid.
    std::string fields = controllerFields.empty() ? "" : ", " + controllerFields;
    std::string extra = extraObjects.empty() ? "" : ", " + extraObjects;
    // The floor box is 1 m thick and centred at -0.5, so its top lies at y = 0 and heights in the
    // tests read as metres above the floor.
    std::string scene = R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
      {"name": "TouchControls", "active": )" + std::string(mobile ? "true" : "false") + R"(},
      {"name": "Player", "tag": "Player", "layer": 8, "position": )" + playerPosition + R"(, "components": [
        {"type": "CharacterController", "height": 1.8, "radius": 0.4, "center": [0, 0.9, 0], "stepOffset": 0.35},
        {"type": "PlayerInputs"},
        {"type": "PlayerInput")" + (playerInputFields.empty() ? "" : ", " + playerInputFields) + R"(},
        {"type": "Animator", "controller": "animations/player.controller.json"},
        {"type": "AudioSource", "playOnAwake": false},
        {"type": "FirstPersonController", "CameraTarget": "Player/CameraTarget", "GroundLayers": [0],
         "_touchControls": "TouchControls", "stepA": "sounds/step_a.ogg", "stepB": "sounds/step_b.ogg")" +
                        fields + R"(}],
       "children": [{"name": "CameraTarget", "position": [0, 1.6, 0]}]})" +
                        extra + "]}";
    SceneBuilder builder(*world);
    std::vector<std::unique_ptr<GameObject>> built;
    std::vector<GameObject*> roots;
    std::string error;
    // ASSERT_TRUE returns from Build only; the calling test carries on after a failure here.
    ASSERT_TRUE(builder.BuildFromJson(Json::parse(scene), "player test scene", built, roots, error)) << error;
    // The world takes over the built objects before the lookups below, which can only find what it
    // holds.
    world->Adopt(built, roots, world->activeScene());
    player = world->FindObject("Player");
    controller = player->GetComponent<FirstPersonController>();
    inputs = player->GetComponent<PlayerInputs>();
    Frames(30);  // starts done, settled on the floor and past the jump timeout
}

void PlayerWorld::Play(const std::string& events) {
    // Event frames count from the current frame, so "frame": 1 is the first one stepped by the
    // next Frames call.
    ASSERT_TRUE(LoadRelativeScript(script, world->time().frameCount, events));
}

void PlayerWorld::Frames(int n) {
    // The step matches fixedDeltaTime, so tests can measure time in frames: 60 make one second.
    for (int i = 0; i < n; ++i) world->Tick(kDt);
}

}  // namespace unseen::test
