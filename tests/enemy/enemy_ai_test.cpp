// The chase through the real physics (view volume, line of sight) and navigation (the agent's speed
// and path): speeds by distance, holding while seen, walls and closed eyes, the angry chase.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/dialogue/dialogue_assign.h"
#include "engine/dialogue/dialogue_runtime.h"
#include "tests/dialogue/graph_builders.h"
#include "tests/enemy/enemy_world.h"

namespace unseen::test {
namespace {

// The dialogue runtime is one shared instance that outlives a test's world. The destructor resets
// it, so a test that stops in the middle of a dialogue does not leave the next one with a
// conversation running.
class EnemyAITest : public EnemyWorld {
protected:
    ~EnemyAITest() override { DialogueRuntime::Instance().ResetForTests(); }

    // The graph is parsed from memory, without a file or a scene, and put straight into a new
    // assignment. Its one node has no way on, so the dialogue stays active until EndDialogue. A
    // failed ASSERT here leaves only this helper; the calling test goes on.
    void BeginDialogue() {
        auto* assign = world->CreateObject("Talker")->AddComponent<DialogueAssign>();
        std::string error;
        assign->dialogue.graph = ParseDialogueGraph(Graph(0, {Npc(0, {Line("Don't move.")})}), "test dialogue", assets, error);
        ASSERT_NE(assign->dialogue.graph, nullptr) << error;
        ASSERT_TRUE(DialogueRuntime::Instance().Begin(*assign));
    }
    void EndDialogue() { DialogueRuntime::Instance().End(); }
};

// Degrees between two headings, the short way round.
float Apart(float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)); }

// The heading is taken from the forward vector in the ground plane: 0 degrees along +z, 90 along
// +x.
float YawOf(const Transform& t) {
    Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
}

TEST_F(EnemyAITest, ChaseSpeedRisesWithDistance) {
    struct Case {
        float distance;
        float speed;
    };
    // The expected speeds lie on a line from 6 at no distance to 20 at 40 m: halfway, at 20 m, it
    // is 6 + 14 * 20 / 40 = 13. Beyond 40 m the speed stays at 20.
    for (Case c : {Case{0, 6}, Case{20, 13}, Case{40, 20}, Case{100, 20}}) {
        SCOPED_TRACE(c.distance);
        Setup s;
        s.player = {0, 0, -5};
        s.enemy = {0, 0, -5 + c.distance};
        s.playerYaw = 180;  // looking away
        Build(s);
        enemy->StartChase();
        Frames(1);
        EXPECT_NEAR(agent->speed, c.speed, 0.05f);
        // Each case builds its own world contents, so the old player and enemy must go before the
        // next Build.
        world->DestroyAllObjects();
    }
}

TEST_F(EnemyAITest, ASpeedDistanceOfZeroRunsAtTopSpeedInsteadOfStalling) {
    LogCapture log;
    Setup s;
    s.playerYaw = 180;
    // A zero distance cannot be divided by, so the enemy takes its top speed and a warning names
    // the field. The position is checked as well, since a speed on the agent does not yet prove
    // that it moves.
    s.enemyFields = R"("speedModifierDistance": 0)";
    Build(s);
    enemy->StartChase();
    Frames(1);
    EXPECT_FLOAT_EQ(agent->speed, 20.0f);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "speedModifierDistance 0.000000 is not above 0"));
    Seconds(0.3f);
    EXPECT_LT(enemyPosition().z, 14.0f);
}

TEST_F(EnemyAITest, TheViewVolumeIsTheCamerasView) {
    // 65 degrees high at 16:9 is about 48.5 degrees to each side, out to 25 m.
    struct Case {
        const char* what;
        float degreesOff, distance;
        bool inView;
    };
    // The angles leave some room on both sides of the 48.5 degree edge, and 27.5 m lies clearly
    // past 25 m, so the enemy's width does not decide a case.
    for (Case c : {Case{"ahead", 0, 12, true}, Case{"near the side edge", 44, 12, true}, Case{"past the side edge", 56, 12, false},
                   Case{"behind", 180, 6, false}, Case{"past the far end", 0, 27.5f, false}}) {
        SCOPED_TRACE(c.what);
        Setup s;
        const float a = c.degreesOff * kDegToRad;
        // Angle and distance become a position around the origin, with 0 degrees along +z: 44
        // degrees at 12 m gives x of about 8.3 and z of about 8.6.
        s.enemy = {std::sin(a) * c.distance, 0, std::cos(a) * c.distance};
        Build(s);
        EXPECT_EQ(enemy->inPlayerView(), c.inView);
        world->DestroyAllObjects();
    }
}

TEST_F(EnemyAITest, HoldsWhileSeenAndComesOnceTheEyesClose) {
    Setup s;
    s.enemy = {0, 0, 15};
    Build(s);  // the player looks straight at it
    enemy->StartChase();
    Seconds(1);
    EXPECT_TRUE(enemy->inPlayerView());
    EXPECT_NEAR(enemyPosition().z, 15.0f, 0.05f) << "it must not move while looked at";
    // The movement target is 0 while the enemy holds, 0.8 in the plain chase and 1 in the angry
    // one.
    EXPECT_EQ(enemy->targetMovement(), 0.0f);

    // The camera still points at the enemy. Closed eyes alone must be enough to let the chase go
    // on.
    enemy->SetClosedEyes(true);
    Frames(1);
    EXPECT_FLOAT_EQ(enemy->targetMovement(), 0.8f) << "chases again from the next frame step";
    Seconds(0.5f);
    EXPECT_LT(enemyPosition().z, 14.0f);
}

TEST_F(EnemyAITest, CreepsUpWhenThePlayerTurnsAwayAndFreezesWhenLookedAtAgain) {
    Setup s;
    s.enemy = {0, 0, 20};
    Build(s);
    enemy->StartChase();
    LookAway();
    Seconds(0.6f);
    const float closer = distanceToPlayer();
    EXPECT_LT(closer, 16.0f);
    LookAtEnemy();
    // Two frames let the enemy notice the look and stop. The position is taken only after them,
    // and from then on it may drift by less than 5 cm.
    Frames(2);
    const Vec3 frozen = enemyPosition();
    Seconds(0.5f);
    EXPECT_LT(Distance(enemyPosition(), frozen), 0.05f) << "stops dead, no coasting";
}

TEST_F(EnemyAITest, WallsOnTheObstacleLayerHideItAndAnEmptyMaskHidesNothing) {
    struct Case {
        const char* what;
        const char* mask;
        bool chases;
    };
    // With "[10]" the wall blocks the line of sight, so the enemy counts as unseen and comes. With
    // "[]" no layer can block it, so the enemy is seen through the same wall and holds.
    for (Case c : {Case{"wall on the obstacle layer", "[10]", true}, Case{"empty obstacle mask", "[]", false}}) {
        SCOPED_TRACE(c.what);
        Setup s;
        s.enemy = {0, 0, 12};
        s.enemyFields = std::string(R"("obstacleLayer": )") + c.mask;
        s.extraObjects = WallAcross(6);
        Build(s);
        enemy->StartChase();
        Seconds(0.5f);
        // inPlayerView tells only whether the enemy is inside the view volume. It stays true
        // behind the wall, because the line of sight is a separate check.
        EXPECT_TRUE(enemy->inPlayerView());
        EXPECT_EQ(enemyPosition().z < 11.0f, c.chases) << "z " << enemyPosition().z;
        world->DestroyAllObjects();
    }
}

TEST_F(EnemyAITest, HoldingTurnsTowardThePlayerButNotWhenThePlayerIsStraightAbove) {
    Setup s;
    s.enemy = {3, 0, 10};
    Build(s);
    // No chase is started here: an idle enemy turns toward the player as well. It begins facing
    // +x, well away from the player.
    enemyObject->transform().setRotation(Quat::Euler(0, 90, 0));
    Seconds(2);
    const float toPlayer = std::atan2(-3.0f, -10.0f) * 180.0f / 3.14159265f;
    const float turned = YawOf(enemyObject->transform());
    // The direction from (3, 10) to the origin is about -163 degrees, some 107 degrees from the
    // starting 90. The enemy must have closed more than 20 of these in two seconds.
    EXPECT_LT(Apart(turned, toPlayer), Apart(90.0f, toPlayer) - 20.0f) << "turned from 90 toward " << toPlayer;

    // Straight above, the direction to the player has no length in the ground plane and so gives
    // no heading. The rotation must stay as it was instead of snapping to an arbitrary one.
    PlacePlayer(enemyPosition() + Vec3{0, 6, 0}, 0);
    const Quat before = enemyObject->transform().rotation();
    Seconds(1);
    const Quat after = enemyObject->transform().rotation();
    EXPECT_NEAR(before.x, after.x, 1e-5f);
    EXPECT_NEAR(before.y, after.y, 1e-5f);
    EXPECT_NEAR(before.w, after.w, 1e-5f);
}

TEST_F(EnemyAITest, AngryChaseIsFasterInViewWhatever_WallsOrClosedEyes) {
    struct Case {
        const char* what;
        float yaw;
        bool wall;
        bool eyesClosed;
        float speed;
    };
    // Being in the view volume raises the angry speed from 7 to 10.5, one and a half times. The
    // wall and the closed eyes change nothing, unlike in the plain chase, where they decide
    // whether the enemy moves.
    for (Case c : {Case{"in view", 0, false, false, 10.5f}, Case{"in view behind a wall", 0, true, false, 10.5f},
                   Case{"in view, eyes closed", 0, false, true, 10.5f}, Case{"out of view", 180, false, false, 7}}) {
        SCOPED_TRACE(c.what);
        Setup s;
        s.enemy = {0, 0, 14};
        s.playerYaw = c.yaw;
        if (c.wall) s.extraObjects = WallAcross(7);
        Build(s);
        enemy->SetClosedEyes(c.eyesClosed);
        enemy->StartAngryChase();
        // StartAngryChase sets the base speed itself. The increase for being in view comes with
        // the next frame, which is why the speed is read again after Frames(1).
        EXPECT_FLOAT_EQ(agent->speed, 7.0f) << "set at once";
        Frames(1);
        EXPECT_FLOAT_EQ(agent->speed, c.speed);
        EXPECT_FLOAT_EQ(enemy->targetMovement(), 1.0f);
        Seconds(0.4f);
        EXPECT_LT(enemyPosition().z, 13.0f) << "runs whether seen or not";
        world->DestroyAllObjects();
    }
}

TEST_F(EnemyAITest, BothFlagsSetRunsTheAngryWay) {
    Setup s;
    Build(s);
    enemy->StartChase();
    // The two chases are separate flags, and starting the angry one does not clear the plain one.
    // While both are set the angry rules win, so the enemy runs although the player is looking at
    // it.
    enemy->StartAngryChase();
    Seconds(0.5f);
    EXPECT_TRUE(enemy->isChasing());
    EXPECT_FLOAT_EQ(enemy->targetMovement(), 1.0f);
    EXPECT_FLOAT_EQ(agent->speed, 10.5f);
    EXPECT_LT(enemyPosition().z, 14.0f) << "seen, yet it comes";
    EXPECT_TRUE(enemyObject->GetComponent<Animator>()->GetBool("AngryChasing"));

    // Only the angry flag is cleared. The plain chase is still on, and because the enemy is seen
    // its target falls to 0.
    enemy->StopAngryChase();
    Frames(1);
    EXPECT_FLOAT_EQ(enemy->targetMovement(), 0.0f) << "back to the plain chase, which holds while seen";
    EXPECT_FALSE(enemyObject->GetComponent<Animator>()->GetBool("AngryChasing"));
}

TEST_F(EnemyAITest, MovementValueBlendsAndSettlesExactlyOnIdle) {
    Setup s;
    s.playerYaw = 180;
    Build(s);
    auto* animator = enemyObject->GetComponent<Animator>();
    enemy->StartChase();
    Seconds(1);
    EXPECT_NEAR(enemy->movementValue(), 0.8f, 0.01f);
    EXPECT_NEAR(animator->GetFloat("Movement"), enemy->movementValue(), 1e-6f);
    enemy->StopChase();
    float last = enemy->movementValue();
    // The limit of 120 frames ends the loop for a blend that comes close to 0 but never gets
    // there; the check after the loop then fails.
    for (int i = 0; i < 120 && enemy->movementValue() != 0.0f; ++i) {
        Frames(1);
        // On the way down the value is either at least 0.01 or exactly 0: a smaller remainder must
        // be dropped, so the animator settles fully on idle.
        EXPECT_TRUE(enemy->movementValue() == 0.0f || enemy->movementValue() >= 0.01f) << enemy->movementValue();
        last = enemy->movementValue();
    }
    EXPECT_EQ(last, 0.0f);
    EXPECT_EQ(animator->GetFloat("Movement"), 0.0f);
}

TEST_F(EnemyAITest, MusicSwitchesWithTheAngryChase) {
    Setup s;
    Build(s);
    auto* music = enemyObject->GetComponent<AudioSource>();
    ASSERT_FALSE(music->isPlaying());
    enemy->StartAngryChase();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip->path(), "sounds/chase_angry.ogg");
    // The music can be silenced without ending the angry chase, which sets up a silent source for
    // the next step.
    enemy->DisableChaseMusic();
    EXPECT_FALSE(music->isPlaying());
    // Stopping the angry chase switches to the plain chase clip and starts it, although StartChase
    // was not called in this test.
    enemy->StopAngryChase();
    EXPECT_TRUE(music->isPlaying()) << "the chase music starts even though nothing was playing";
    EXPECT_EQ(music->clip->path(), "sounds/chase.ogg");
}

TEST_F(EnemyAITest, MissingClipsLeaveTheMusicAsItIs) {
    Setup s;
    s.enemyFields = R"("chaseMusic": null, "angryChaseMusic": null)";
    Build(s);
    auto* music = enemyObject->GetComponent<AudioSource>();
    std::string error;
    // The clip is put in by hand and the test does not call Play. That the source plays at the end
    // comes from the calls below: without a clip of their own they leave the current one in place
    // and let it sound.
    music->clip = assets.Load<AudioClip>("sounds/ambience.ogg", error);
    enemy->EnableChaseMusic();
    enemy->StartAngryChase();
    enemy->StopAngryChase();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip->path(), "sounds/ambience.ogg");
}

TEST_F(EnemyAITest, APausedGameStopsTurningAndBlending) {
    Setup s;
    s.enemy = {3, 0, 10};
    s.playerYaw = 180;
    Build(s);
    enemy->StartChase();
    Seconds(0.1f);
    // A time scale of 0 makes each frame's game time zero, so neither the blend nor the agent may
    // move on however many frames pass.
    world->time().timeScale = 0;
    const float movement = enemy->movementValue();
    const Vec3 at = enemyPosition();
    Seconds(0.5f);
    EXPECT_EQ(enemy->movementValue(), movement);
    EXPECT_LT(Distance(enemyPosition(), at), 1e-4f);
}

TEST_F(EnemyAITest, ADialogueStopsTheChaseAndFreezesItsAnimationUntilItEnds) {
    Setup s;
    s.playerYaw = 180;
    Build(s);
    auto* animator = enemyObject->GetComponent<Animator>();
    enemy->StartChase();
    Seconds(0.3f);
    BeginDialogue();
    // The enemy needs a moment to brake, so the halted position is read only after this wait.
    Seconds(0.3f);  // it brakes to a halt
    const Vec3 halted = enemyPosition();
    const float movement = enemy->movementValue();
    // Moving the player during the dialogue tells two things apart: the enemy must stand still,
    // while its destination goes on being updated to about (2, -1).
    PlacePlayer({2, 0, -1}, 180);
    Seconds(0.5f);
    EXPECT_EQ(agent->speed, 0.0f);
    EXPECT_EQ(animator->speed, 0.0f);
    EXPECT_EQ(enemy->movementValue(), movement) << "the animation value is frozen too";
    EXPECT_LT(Distance(enemyPosition(), halted), 0.05f);
    EXPECT_NEAR(agent->destination().x, 2.0f, 0.3f) << "the destination still follows the player";
    EXPECT_NEAR(agent->destination().z, -1.0f, 0.3f);

    EndDialogue();
    // One frame after the end, the animation runs at full speed again and the agent is back above
    // 6, the plain chase's speed at no distance.
    Frames(1);
    EXPECT_EQ(animator->speed, 1.0f);
    EXPECT_GT(agent->speed, 6.0f);
    Seconds(0.3f);
    EXPECT_GT(Distance(enemyPosition(), halted), 0.5f) << "and it comes on again";
}

TEST_F(EnemyAITest, AnAngryChaseDuringADialogueKeepsItsOldDestinationAndTarget) {
    Setup s;
    s.playerYaw = 180;
    Build(s);
    enemy->StartAngryChase();
    Seconds(0.2f);
    // Read before the dialogue begins. Unlike the plain chase, the angry one does not follow the
    // player while a dialogue runs, so this point must stay even after the player is moved.
    const Vec3 destination = agent->destination();
    BeginDialogue();
    PlacePlayer({3, 0, 2}, 180);
    Seconds(0.5f);
    EXPECT_EQ(agent->speed, 0.0f);
    EXPECT_LT(Distance(agent->destination(), destination), 1e-3f);
    // The movement target also keeps its angry value through the dialogue; only the agent's speed
    // drops to 0.
    EXPECT_FLOAT_EQ(enemy->targetMovement(), 1.0f);
}

TEST_F(EnemyAITest, AHoldingEnemyStillTurnsDuringADialogue) {
    Setup s;
    s.enemy = {3, 0, 10};
    Build(s);
    enemyObject->transform().setRotation(Quat::Euler(0, 90, 0));
    // The enemy is not chasing here. A dialogue stops its animation, but turning toward the player
    // is done on the transform and goes on regardless.
    BeginDialogue();
    Seconds(1);
    EXPECT_GT(Apart(YawOf(enemyObject->transform()), 90.0f), 10.0f);
    EXPECT_EQ(enemyObject->GetComponent<Animator>()->speed, 0.0f);
}

}  // namespace
}  // namespace unseen::test
