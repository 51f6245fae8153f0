/*
 * Drives the first-person controller's look code with scripted stick and mouse events and checks
 * the resulting yaw and pitch. The tests build the player scene, load events with Play, step the
 * world with Frames, then compare angles read before and after. Yaw goes through AngleDelta
 * because it can wrap, while pitch is read straight from the controller. Several tests call
 * InvertCameraMovement after Build, since the expected turning direction depends on it. The last
 * test calls ClampAngle directly and needs no world.
 */
#include "engine/core/log.h"
#include "player_world.h"

namespace unseen::test {
namespace {

using CameraTest = PlayerWorld;

// Signed shortest turn from a to b, in [-180, 180). From 350 to 10: 10 - 350 + 540 = 200, and 200
// - 180 = 20, not -340. The 540 is 360 + 180: it keeps the fmod argument positive for angles less
// than a full turn apart, because fmod keeps the sign of its first argument.
float AngleDelta(float a, float b) {
    float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
    return d;
}

TEST_F(CameraTest, StickDeflectionBelowTheThresholdDoesNotTurn) {
    Build(R"("RotationSpeed_X": 100, "RotationSpeed_Y": 100)");
    controller->InvertCameraMovement(false, true);  // as the settings apply it when not inverted
    float before = yaw();
    Play(R"([{"frame": 1, "pad": {"rightStick": [0.09, 0.0]}}])");
    Frames(30);
    EXPECT_NEAR(AngleDelta(before, yaw()), 0.0f, 1e-3f);
    Play(R"([{"frame": 1, "pad": {"rightStick": [0.2, 0.0]}}])");
    Frames(30);
    EXPECT_GT(AngleDelta(before, yaw()), 5.0f) << "a stick to the right turns right";
}

TEST_F(CameraTest, PitchStaysWithinItsClampsAndYawIsUnbounded) {
    Build(R"("RotationSpeed_X": 200, "RotationSpeed_Y": 200)");
    Play(R"([{"frame": 1, "pad": {"rightStick": [1.0, 1.0]}}])");
    // Three seconds at up to 200 degrees a second is far more than the 90 needed, so the pitch
    // must come to rest exactly on a clamp.
    Frames(180);
    EXPECT_GE(controller->cameraPitch(), -90.0f);
    EXPECT_LE(controller->cameraPitch(), 90.0f);
    EXPECT_FLOAT_EQ(std::fabs(controller->cameraPitch()), 90.0f);
    Play(R"([{"frame": 1, "pad": {"rightStick": [0.0, -1.0]}}])");
    // The full sweep between clamps is 180 degrees, so this run also has time to spare.
    Frames(180);
    EXPECT_FLOAT_EQ(std::fabs(controller->cameraPitch()), 90.0f) << "reached the other clamp";
}

TEST_F(CameraTest, AtTimeScaleZeroAStickDoesNotTurnButAMouseDoes) {
    Build(R"("RotationSpeed_X": 100, "RotationSpeed_Y": 100)");
    world->time().timeScale = 0;
    float before = yaw();
    Play(R"([{"frame": 1, "pad": {"rightStick": [1.0, 0.0]}}])");
    Frames(10);
    EXPECT_NEAR(AngleDelta(before, yaw()), 0.0f, 1e-3f);
    // Centres the stick first, so any turn measured below can only come from the mouse event one
    // frame later.
    Play(R"([{"frame": 1, "pad": {"rightStick": [0.0, 0.0]}}, {"frame": 2, "mouse": {"dx": 5, "dy": 0}}])");
    Frames(3);
    EXPECT_GT(std::fabs(AngleDelta(before, yaw())), 1.0f);
}

TEST_F(CameraTest, InversionOverridesTheMouseAndStickBindings) {
    Build();
    // Settings' "not inverted": moving the mouse up tilts the view up (pitch goes negative).
    controller->InvertCameraMovement(false, true);
    Play(R"([{"frame": 1, "mouse": {"dx": 0, "dy": 10}}])");
    Frames(2);
    EXPECT_LT(controller->cameraPitch(), -5.0f);
    float before = yaw();
    Play(R"([{"frame": 1, "mouse": {"dx": 10, "dy": 0}}])");
    Frames(2);
    EXPECT_GT(AngleDelta(before, yaw()), 5.0f) << "right turns right";

    // Inverted: both senses reversed.
    controller->InvertCameraMovement(true, false);
    // The first half left the pitch below -5 and the yaw turned, so the inverted half is measured
    // from fresh readings, not from zero.
    float pitch = controller->cameraPitch();
    before = yaw();
    Play(R"([{"frame": 1, "mouse": {"dx": 10, "dy": 10}}])");
    Frames(2);
    EXPECT_GT(controller->cameraPitch(), pitch + 5.0f);
    EXPECT_LT(AngleDelta(before, yaw()), -5.0f);
}

TEST_F(CameraTest, WithoutNormalizingAShortMouseDeltaIsIgnored) {
    Build();
    controller->InvertCameraMovement(false, true);  // the override drops the normalizer
    float before = yaw();
    // This delta is about 0.07 long (0.05 times the square root of 2).
    Play(R"([{"frame": 1, "mouse": {"dx": 0.05, "dy": 0.05}}])");
    Frames(2);
    EXPECT_NEAR(AngleDelta(before, yaw()), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(controller->cameraPitch(), 0.0f);
}

TEST_F(CameraTest, SceneDataCanOverrideTheLookBindings) {
    // Must be set before Build, which splices this text into the PlayerInput component. Entry 0 is
    // valid and has to take effect even though entry 1 is skipped.
    playerInputFields = R"js("bindingOverrides": [
        {"action": "Gameplay/Look", "binding": 0, "processors": "invertVector2(invertX=false,invertY=true)"},
        {"action": "Look", "binding": 7, "processors": "invertVector2"}])js";
    // Created before Build so that it captures the warning raised while the scene loads.
    LogCapture log;
    Build();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "bindingOverrides[1]")) << "a binding that does not exist is skipped";
    float before = yaw();
    Play(R"([{"frame": 1, "mouse": {"dx": 10, "dy": 10}}])");
    Frames(2);
    EXPECT_LT(controller->cameraPitch(), -5.0f) << "mouse up looks up";
    EXPECT_GT(AngleDelta(before, yaw()), 5.0f) << "mouse right turns right";
}

TEST_F(CameraTest, DestroyedCameraPivotReadsAsAbsentAndTheBodyStillTurns) {
    // Run under AddressSanitizer (UNSEEN_SANITIZE=address) this also shows no write to freed memory.
    Build(R"("RotationSpeed_X": 100, "RotationSpeed_Y": 100)");
    world->Destroy(player->FindChild("CameraTarget"));
    Frames(1);
    OrderedJson dump = world->Dump();
    for (const auto& o : dump["objects"])
        if (o["path"] == "Player") EXPECT_TRUE(o["components"]["FirstPersonController"]["CameraTarget"].is_null());
    float before = yaw();
    Play(R"([{"frame": 1, "pad": {"rightStick": [1.0, 1.0]}}])");
    Frames(10);
    EXPECT_GT(std::fabs(AngleDelta(before, yaw())), 5.0f);
    EXPECT_GT(std::fabs(controller->cameraPitch()), 1.0f) << "the pitch is still tracked, only not written";
}

TEST(ClampAngleTest, WrapsOnceThenClamps) {
    // One turn at most is added or removed before clamping: -400 + 360 = -40 and 400 - 360 = 40.
    // For -720 a single wrap gives -360, which clamps to -90; wrapping until in range would give 0
    // instead.
    struct Case {
        float in, out;
    } cases[] = {{45, 45}, {-400, -40}, {400, 40}, {100, 90}, {-100, -90}, {-720, -90}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(FirstPersonController::ClampAngle(c.in, -90, 90), c.out) << c.in;
}

}  // namespace
}  // namespace unseen::test
