/*
 * Checks small scene components that adapt the game to a platform: pinning the control scheme,
 * changing the layer collision matrix and scaling camera speed on phones. Each test passes the
 * component to Build as an extra object beside the player, then looks for its effect on the
 * player's input, the physics service or the yaw.
 */
#include "engine/input/player_input.h"
#include "engine/physics/physics_world.h"
#include "player_world.h"

namespace unseen::test {
namespace {

using PlatformPiecesTest = PlayerWorld;

TEST_F(PlatformPiecesTest, PinnedGamepadSchemeSurvivesKeyboardInput) {
    Build("", R"({"name": "Pin", "components": [{"type": "MobileDisableAutoSwitchControls", "playerInput": "Player"}]})");
    PlayerInput* input = player->GetComponent<PlayerInput>();
    Play(R"([{"frame": 1, "key": "w", "down": true}, {"frame": 2, "mouse": {"dx": 3, "dy": 0}}])");
    Frames(5);
    EXPECT_EQ(input->currentControlScheme(), "Gamepad");
    EXPECT_EQ(inputs->move, (Vec2{0, 0})) << "keyboard bindings are outside the pinned scheme";
    controller->setEnabled(false);  // its interaction step would use the press up in the same frame
    Play(R"([{"frame": 1, "touch": {"id": 0, "x": 0.5, "y": 0.5, "phase": "down"}},
             {"frame": 2, "touch": {"id": 0, "x": 0.5, "y": 0.5, "phase": "up"}}])");
    Frames(3);
    EXPECT_TRUE(inputs->interact) << "a tap still interacts under the gamepad scheme";
}

TEST_F(PlatformPiecesTest, WithoutATargetPinningDoesNothing) {
    // Counterpart to the pinned case: with no playerInput set, the same key press must still
    // select the keyboard scheme.
    Build("", R"({"name": "Pin", "components": [{"type": "MobileDisableAutoSwitchControls"}]})");
    Play(R"([{"frame": 1, "key": "w", "down": true}])");
    Frames(3);
    EXPECT_EQ(player->GetComponent<PlayerInput>()->currentControlScheme(), "KeyboardAndMouse");
}

TEST_F(PlatformPiecesTest, LayerTwoStopsCollidingWithItself) {
    auto* physics = world->services().Get<PhysicsWorld>();
    // Confirms the pair collides beforehand, so the change seen after Build can only come from the
    // scene's component.
    ASSERT_TRUE(physics->GetLayerCollision(2, 2));
    Build("", R"({"name": "Matrix", "components": [{"type": "SetPhysicsLayersMatrix"}]})");
    EXPECT_FALSE(physics->GetLayerCollision(2, 2));
    EXPECT_TRUE(physics->GetLayerCollision(2, 0));
}

TEST_F(PlatformPiecesTest, ControllerTakesTheCameraMultiplierOfASimulatedPhone) {
    // Build's mobile argument stays false, so the multiplier has to come from simulateMobile
    // rather than from the screen.
    Build(R"("RotationSpeed_X": 10)",
          R"({"name": "Platform", "components": [{"type": "PlatformManager", "mobileCamMult": 3.0, "simulateMobile": true}]})");
    controller->InvertCameraMovement(false, true);
    float before = yaw();
    Play(R"([{"frame": 1, "pad": {"rightStick": [1.0, 0.0]}}])");
    Frames(60);  // one second: 10 degrees a second, times three
    // Adding 360 keeps the result positive across the wrap: from 350 to 20 gives 20 - 350 + 360 =
    // 30.
    float turned = std::fmod(yaw() - before + 360.0f, 360.0f);
    EXPECT_NEAR(turned, 30.0f, 1.0f);
}

}  // namespace
}  // namespace unseen::test
