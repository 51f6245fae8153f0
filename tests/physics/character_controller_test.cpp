/*
 * Drives a character capsule through small physics scenes and checks where it ends up, whether it
 * counts as grounded and what velocity it reports. Walk moves it at a given speed for a given
 * time; the tests that watch single frames call Tick and Move in turn and add 2 m/s downward, so
 * that the capsule stays pressed to the ground. The step and slope tests run one body over a table
 * of cases on both sides of the limit.
 */
#include <cmath>

#include "engine/core/log.h"

#include "tests/physics/physics_fixture.h"

namespace unseen::test {
namespace {

class CharacterTest : public PhysicsFixture {
protected:
    // A 40 m floor whose top is at y = 0.
    void Floor() { Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    // A solid ramp rising toward +Z from z = 1 over 4 m of run at `degrees`.
    void Ramp(float degrees) {
        GameObject* o = Object("Ramp", {0, 0, 3});
        // The run is 4 m, so 20 degrees rises about 1.46 m and 60 degrees about 6.93 m. Centred on
        // z = 3, the ramp covers z from 1 to 5.
        float rise = std::tan(degrees * kDegToRad) * 4.0f;
        o->transform().setLocalScale({6, rise, 4});
        o->AddComponent<MeshCollider>()->primitive = "ramp";
    }
};

TEST_F(CharacterTest, FallsOntoTheFloorAndRestsThere) {
    Floor();
    CharacterController* cc = Character("Player", {0, 3, 0});
    Walk(*cc, Vec3::forward(), 0, 2.0f);
    EXPECT_TRUE(cc->isGrounded());
    // The controller's position is at its feet, and it rests one skin width above the surface. The
    // rigid capsule in the next test has its position at the centre and so rests at y = 1.
    EXPECT_NEAR(cc->transform().position().y, cc->skinWidth, 0.01f);
    Vec3 restingAt = cc->transform().position();
    Walk(*cc, Vec3::forward(), 0, 0.5f);  // pressed down every frame, it does not sink or drift
    EXPECT_NEAR(Distance(cc->transform().position(), restingAt), 0, 1e-3f);
    EXPECT_NEAR(cc->velocity().magnitude(), 0, 0.01f);
}

TEST_F(CharacterTest, SimulatedCapsuleFallsOntoTheFloorAndComesToRest) {
    Floor();
    GameObject* body = Object("Crate", {0, 3, 0});
    body->AddComponent<CapsuleCollider>();
    auto* rb = body->AddComponent<Rigidbody>();
    Tick(30);
    EXPECT_LT(body->transform().position().y, 2.5f) << "it falls";
    Tick(150);
    EXPECT_NEAR(body->transform().position().y, 1.0f, 0.05f) << "capsule of height 2 standing on y = 0";
    EXPECT_NEAR(rb->velocity().magnitude(), 0, 0.05f);
}

TEST_F(CharacterTest, WalkingIntoAWallAtAnAngleSlidesAlongIt) {
    Floor();
    Box("Wall", {0, 1, 2.5f}, {40, 2, 1});  // face at z = 2
    CharacterController* cc = Character("Player", {0, 0.1f, 0});
    bool touchedSide = false;
    for (int i = 0; i < 120; ++i) {
        Tick();
        // 4 m/s at 45 degrees is 2.83 m/s along each axis. Move returns a bit mask, and side
        // contact is gathered over the whole run because the first frames are still short of the
        // wall.
        touchedSide |= (cc->Move(Vec3{1, 0, 1}.normalized() * (4 * kDt) + Vec3{0, -2 * kDt, 0}) & Sides) != 0;
        // The capsule's radius takes 0.5 m off the wall's face at z = 2. Checked on each frame,
        // since a capsule that went through and came back would pass a check at the end.
        ASSERT_LE(cc->transform().position().z, 1.5f + 1e-3f) << "through the wall at frame " << i;
    }
    EXPECT_TRUE(touchedSide);
    Vec3 p = cc->transform().position();
    EXPECT_GT(p.x, 4.5f) << "kept the sideways part of the move (2.83 m/s for 2 s)";
    EXPECT_GT(p.z, 1.5f - cc->skinWidth - 0.02f) << "stays against the wall";
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterTest, WalksUnderALintelItFitsUnderOnTheFloor) {
    Floor();
    // 2.2 m clear: above the 2.08 m grown capsule, below it lifted by the 0.35 m step offset.
    Box("Lintel", {0, 2.5f, 2}, {4, 0.6f, 0.3f});
    CharacterController* cc = Character("Player", {0, 0.1f, 0});
    // Unhindered it would cover 4.5 m. Lifting first would need 2.08 + 0.35 = 2.43 m under a
    // lintel at 2.2 m, so the mover must also manage the way along the floor.
    Walk(*cc, Vec3::forward(), 3.0f, 1.5f);
    EXPECT_GT(cc->transform().position().z, 3.0f) << "stopped at the lintel";
}

struct StepCase {
    float height;
    bool climbs;
};

class StepTest : public CharacterTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, ClimbsStepsUpToItsStepOffset) {
    const StepCase c = GetParam();
    Floor();
    Box("Step", {0, c.height * 0.5f, 3}, {10, c.height, 3});  // front face at z = 1.5
    CharacterController* cc = Character("Player", {0, 0.1f, 0}, 0.35f);
    // 4.5 m of walking ends on the step, which reaches from z = 1.5 to 4.5. The 0.35 m step offset
    // lies between the 0.3 m and 0.6 m cases.
    Walk(*cc, Vec3::forward(), 3.0f, 1.5f);
    Vec3 p = cc->transform().position();
    if (c.climbs) {
        EXPECT_NEAR(p.y, c.height + cc->skinWidth, 0.02f);
        EXPECT_GT(p.z, 2.5f);
    } else {
        EXPECT_LT(p.y, 0.1f);
        EXPECT_LT(p.z, 1.5f - cc->radius + 0.01f);
    }
    EXPECT_TRUE(cc->isGrounded());
}

// Test names carry the height in centimetres, as in Cm30, and must differ within the suite. Adding
// 0.5 before the cut to int rounds, so a float product just under a whole number does not lose
// one.
INSTANTIATE_TEST_SUITE_P(Heights, StepTest,
                         ::testing::Values(StepCase{0.1f, true}, StepCase{0.3f, true}, StepCase{0.6f, false},
                                           StepCase{1.0f, false}),
                         [](const auto& info) { return "Cm" + std::to_string(static_cast<int>(info.param.height * 100 + 0.5f)); });

struct SlopeCase {
    float degrees;
    bool climbs;
};

class SlopeTest : public CharacterTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, WalksUpSlopesWithinTheSlopeLimitOnly) {
    const SlopeCase c = GetParam();
    Floor();
    Ramp(c.degrees);
    CharacterController* cc = Character("Player", {0, 0.1f, -1}, 0.35f);
    cc->slopeLimit = 45;
    Walk(*cc, Vec3::forward(), 3.0f, 1.5f);
    // The same formula as the rise in Ramp; if one changes, the other has to follow, or the 70%
    // threshold means nothing.
    float top = std::tan(c.degrees * kDegToRad) * 4.0f;
    float y = cc->transform().position().y;
    if (c.climbs) EXPECT_GT(y, top * 0.7f);
    else EXPECT_LT(y, 0.45f) << "no higher than one step up the slope";
}

INSTANTIATE_TEST_SUITE_P(Angles, SlopeTest,
                         ::testing::Values(SlopeCase{20, true}, SlopeCase{40, true}, SlopeCase{60, false},
                                           SlopeCase{75, false}),
                         [](const auto& info) { return "Deg" + std::to_string(static_cast<int>(info.param.degrees)); });

TEST_F(CharacterTest, KeepsToTheGroundWalkingDownStairsAndSlopes) {
    Floor();
    // Eight steps of 0.25 m rising toward +Z from z = -2 to z = 2, and a landing on top.
    GameObject* stairs = Object("Stairs", {0, 0, 0});
    stairs->transform().setLocalScale({4, 2, 4});
    auto* mesh = stairs->AddComponent<MeshCollider>();
    mesh->primitive = "stairs";
    mesh->steps = 8;
    Box("Landing", {0, 1, 4}, {4, 2, 4});
    CharacterController* cc = Character("Player", {0, 2.2f, 4}, 0.35f);
    Walk(*cc, Vec3::forward(), 0, 0.5f);
    ASSERT_TRUE(cc->isGrounded());
    int airborne = 0;
    for (int i = 0; i < 110; ++i) {
        Tick();
        // The downward part is 0.033 m a frame, far less than one 0.25 m step, so the mover has to
        // follow the ground down by itself or it would be airborne after an edge. 110 frames at 4
        // m/s cover 7.3 m, from z = 4 to past the foot of the stairs at z = -2.
        cc->Move(Vec3{0, 0, -4 * kDt} + Vec3{0, -2 * kDt, 0});
        if (!cc->isGrounded()) ++airborne;
    }
    EXPECT_EQ(airborne, 0) << "the mover lost the ground on the way down";
    EXPECT_LT(cc->transform().position().z, -2.5f);
    EXPECT_NEAR(cc->transform().position().y, cc->skinWidth, 0.02f);
}

TEST_F(CharacterTest, VelocityIsTheMoveOverTheFrameTime) {
    Floor();
    CharacterController* cc = Character("Player", {0, 0.1f, 0});
    Walk(*cc, Vec3::right(), 3.0f, 0.5f);
    Vec3 v = cc->velocity();
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), 3.0f, 0.01f);
    EXPECT_NEAR(v.y, 0, 0.01f);
    // Blocked by a wall, it reports what it achieved, not what it was asked.
    Box("Wall", {cc->transform().position().x + 1.0f, 1, 0}, {0.2f, 2, 10});
    // The wall's near face is 0.9 m away, which leaves a capsule of 0.5 m radius about 0.4 m of
    // the 1.5 m asked for. It is stopped well before the last frame, whose velocity is read.
    Walk(*cc, Vec3::right(), 3.0f, 0.5f);
    EXPECT_NEAR(cc->velocity().magnitude(), 0, 0.01f);
}

TEST_F(CharacterTest, ANonFiniteMoveIsIgnoredWithOneWarning) {
    Floor();
    CharacterController* cc = Character("Player", {0, 0.1f, 0});
    Walk(*cc, Vec3::forward(), 0, 0.2f);
    Vec3 before = cc->transform().position();
    LogCapture log;
    const float nan = std::nanf("");
    cc->Move({nan, 0, 0});
    cc->Move({0, -INFINITY, 0});
    // Exact equality, because a NaN that got into the position would stay there through later
    // sums. Two bad moves and one warning show that the warning is not repeated per call.
    EXPECT_EQ(cc->transform().position(), before);
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    Walk(*cc, Vec3::forward(), 3, 0.5f);
    EXPECT_GT(cc->transform().position().z, 1.0f) << "still moves normally afterwards";
}

TEST_F(CharacterTest, MovesFreelyWithoutAPhysicsWorld) {
    // The service is taken away before the wall and the character are made. The wall stands across
    // the path at z = 1, so arriving at z = 3 shows that the move was applied without a collision
    // test.
    world_->services().Set<PhysicsWorld>(nullptr);
    Box("Wall", {0, 1, 1}, {10, 2, 0.2f});
    CharacterController* cc = Character("Ghost", {0, 0, 0});
    CollisionFlags flags = cc->Move({0, 0, 3});
    EXPECT_EQ(flags, None);
    EXPECT_NEAR(cc->transform().position().z, 3, 1e-5f);
}

}  // namespace
}  // namespace unseen::test
