/*
 * Checks walking, jumping, falling and ground detection by running scripted input for a set number
 * of frames and comparing positions and velocities with worked values. Build has already settled
 * the player on the floor when a test starts, except where a start height is given. Two helpers
 * measure over several frames: one gives average horizontal speed, the other steps until a jump
 * has landed. Expected numbers depend on the fixed frame time, a walk speed of 4 m/s and gravity
 * of 15 m/s², so changing any of these means reworking them.
 */
#include <cmath>

#include "engine/core/scene_builder.h"
#include "player_world.h"

namespace unseen::test {
namespace {

using LocomotionTest = PlayerWorld;

// Straight-line distance divided by time, ignoring height: 2 m over 30 frames (0.5 s) gives 4 m/s.
// A path that bends would read too low, and the frame count must not be zero. It advances the
// world, so callers continue from a later frame.
float HorizontalSpeedOver(PlayerWorld& w, int frames) {
    Vec3 a = w.position();
    w.Frames(frames);
    Vec3 d = w.position() - a;
    return Vec3{d.x, 0, d.z}.magnitude() / (frames * PlayerWorld::kDt);
}

TEST_F(LocomotionTest, DiagonalKeysWalkAtMoveSpeedNotFaster) {
    Build();
    float restY = position().y;
    Play(R"([{"frame": 1, "key": "w", "down": true}, {"frame": 1, "key": "d", "down": true}])");
    Frames(60);
    // The raw input stays (1, 1), about 1.41 long. Used unnormalized it would give about 5.66 m/s
    // instead of 4.
    EXPECT_EQ(inputs->move, (Vec2{1, 1}));
    EXPECT_NEAR(HorizontalSpeedOver(*this, 30), 4.0f, 0.05f);
    EXPECT_FLOAT_EQ(controller->speed(), 4.0f);
    Vec3 p = position();
    EXPECT_NEAR(p.x, p.z, 0.01f) << "heading diagonally";
    EXPECT_NEAR(p.y, restY, 0.1f) << "level with the ground";
}

TEST_F(LocomotionTest, HalfStickWithAnalogMovementSettlesNearHalfSpeed) {
    Build();
    // Lets the stick's deflection scale the speed: 0.5 × 4 = 2 m/s.
    inputs->analogMovement = true;
    Play(R"([{"frame": 1, "pad": {"leftStick": [0, 0.5]}}])");
    Frames(120);
    EXPECT_NEAR(HorizontalSpeedOver(*this, 30), 2.0f, 0.05f);
}

TEST_F(LocomotionTest, SpeedCarriesThreeDecimalsWhileApproachingThenSnapsToTarget) {
    Build();
    Play(R"([{"frame": 1, "key": "w", "down": true}])");
    bool snapped = false;
    for (int i = 0; i < 60 && !snapped; ++i) {
        Frames(1);
        float s = controller->speed();
        // A speed rounded to three decimals is a whole number once multiplied by 1000; the
        // tolerance covers float error only.
        EXPECT_NEAR(s * 1000.0f, std::round(s * 1000.0f), 1e-2f) << "frame " << i << " speed " << s;
        // Exact comparison is intended: the speed must land on the target, not merely come close
        // to it.
        snapped = s == 4.0f;
    }
    EXPECT_TRUE(snapped);
}

TEST(SpeedRoundingTest, HalvesGoToTheEvenNeighbour) {
    // In thousandths, 2.5 goes down to 2 and 3.5 up to 4; rounding halves away from zero would
    // give 3 for the first.
    struct Case {
        float in, out;
    } cases[] = {{0.0025f, 0.002f}, {0.0035f, 0.004f}, {1.2344f, 1.234f}, {1.2346f, 1.235f}, {-0.0025f, -0.002f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(FirstPersonController::RoundSpeed(c.in), c.out) << c.in;
}

// Frames until the ground check, after reporting the body airborne, reports it grounded again. The
// check sphere reaches below the feet (0.36 m with the default offset and radius), so "landed" is
// reported that far above the floor, never higher.
int FramesUntilLanded(PlayerWorld& w, int limit) {
    // The offset is negative when it raises the sphere, so it shortens the reach: a radius of 0.15
    // and an offset of -0.14 leave 0.01 m.
    const float reach = w.controller->GroundedRadius + w.controller->GroundedOffset;
    bool airborne = false;
    for (int i = 0; i < limit; ++i) {
        w.Frames(1);
        if (!w.controller->Grounded) {
            airborne = true;
            EXPECT_GT(w.position().y, reach - 1e-3f) << "airborne with the floor inside the check sphere";
        } else if (airborne) {
            EXPECT_LE(w.position().y, reach + 1e-3f) << "grounded with the floor out of the check sphere's reach";
            // The index counts from zero and an airborne frame must come first, so a landing
            // returns at least 1.
            return i;
        }
    }
    // Either the body never left the ground or it did not land within the limit. Callers assert on
    // a result of 0 or more to catch both.
    return -1;
}

TEST_F(LocomotionTest, JumpPressedRightAfterLandingWaitsForTheTimeout) {
    Build();
    // The release on frame 2 matters: without it the later "space" down would not be a fresh
    // press.
    Play(R"([{"frame": 1, "key": "space", "down": true}, {"frame": 2, "key": "space", "down": false}])");
    ASSERT_GE(FramesUntilLanded(*this, 120), 0);
    Play(R"([{"frame": 1, "key": "space", "down": true}, {"frame": 2, "key": "space", "down": false}])");
    Frames(3);
    EXPECT_LT(controller->verticalVelocity(), 0.0f) << "still inside the timeout";
    EXPECT_TRUE(inputs->jump) << "the press stays pending";
    bool jumped = false;
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        // A launch leaves about 5.75 m/s after its first frame, so 5 separates a real jump from
        // standing or falling.
        jumped = jumped || controller->verticalVelocity() > 5.0f;
    }
    EXPECT_TRUE(jumped) << "jumped once the timeout ran out";
}

TEST_F(LocomotionTest, JumpPressedInTheAirIsDroppedOnLanding) {
    Build();
    // A 6 m/s launch under 15 m/s² stays up about 0.8 s, or 48 frames, so a press on frame 15 is
    // well inside the flight.
    Play(R"([{"frame": 1, "key": "space", "down": true}, {"frame": 2, "key": "space", "down": false},
             {"frame": 15, "key": "space", "down": true}, {"frame": 16, "key": "space", "down": false}])");
    ASSERT_GE(FramesUntilLanded(*this, 120), 0);
    EXPECT_FALSE(inputs->jump);
    float landedY = position().y;
    // Gives a wrongly kept press time to launch the player before the height is compared.
    Frames(30);
    EXPECT_LT(position().y, landedY + 0.01f);
}

TEST_F(LocomotionTest, JumpLaunchesAtTheSpeedForItsHeight) {
    Build();
    Play(R"([{"frame": 1, "key": "space", "down": true}, {"frame": 2, "key": "space", "down": false}])");
    Frames(1);
    // sqrt(1.2 * 2 * 15) = 6 m/s, then one frame of gravity.
    EXPECT_NEAR(controller->verticalVelocity(), 6.0f - 15.0f * kDt, 1e-4f);
}

TEST_F(LocomotionTest, FallKeepsAcceleratingWithoutLimit) {
    // Build's 30 frames and the 300 below cover about 227 m, so the floor is never reached.
    Build("", "", false, "[0, 2000, 0]");
    float before = controller->verticalVelocity();
    Frames(300);  // five seconds
    // Compares the change in velocity, because the body has already been falling during Build.
    EXPECT_NEAR(controller->verticalVelocity() - before, -15.0f * 5.0f, 0.01f);
    EXPECT_LT(controller->verticalVelocity(), -53.0f);
}

TEST_F(LocomotionTest, GroundCheckReportsOnlyGroundTheSphereReaches) {
    // The sphere reaches 1 cm below the feet; the body is frozen in the air at each height.
    Build(R"("GroundedOffset": -0.14, "GroundedRadius": 0.15)");
    controller->DisableMovement();
    struct Case {
        float height;  // of the feet above the floor, m
        bool grounded;
    } cases[] = {{0.0f, true}, {0.02f, false}, {0.06f, false}, {0.10f, false}, {0.005f, true}};
    // The last height returns to within reach after three misses, so the check must also recover
    // from reporting airborne.
    for (const Case& c : cases) {
        player->transform().setPosition({0, c.height, 0});
        Frames(1);
        EXPECT_EQ(controller->Grounded, c.grounded) << "feet " << c.height * 100 << " cm above the floor";
        EXPECT_FLOAT_EQ(position().y, c.height) << "frozen: the body stays where it was put";
    }
}

TEST_F(LocomotionTest, ScenesCannotSetTheControllersWorkingState) {
    // Build is not called: the fixture's constructor already provides the world, and each field
    // gets its own builder and output lists so no error carries over.
    for (const char* field : {"_terminalVelocity", "_verticalVelocity", "disableMovement", "_camRotationMult"}) {
        Json doc = Json::parse(std::string(R"({"objects": [{"name": "P", "components": [{"type": "FirstPersonController", ")") +
                               field + R"(": 1}]}]})");
        SceneBuilder builder(*world);
        std::vector<std::unique_ptr<GameObject>> built;
        std::vector<GameObject*> roots;
        std::string error;
        EXPECT_FALSE(builder.BuildFromJson(doc, "state.json", built, roots, error)) << field;
        // Matching the message ensures the scene was refused because of this field and not for
        // some other reason.
        EXPECT_NE(error.find(std::string("field '") + field + "' is runtime state"), std::string::npos)
            << error;
    }
}

TEST_F(LocomotionTest, WalksWhereTheViewIsHeaded) {
    Build();
    // A quarter turn about the vertical axis points forward along +x, so "w" must move the player
    // in x and leave z alone.
    player->transform().setRotation(Quat::Euler(0, 90, 0));
    Play(R"([{"frame": 1, "key": "w", "down": true}])");
    Frames(60);
    EXPECT_GT(position().x, 2.0f);
    EXPECT_NEAR(position().z, 0.0f, 0.01f);
}

}  // namespace
}  // namespace unseen::test
