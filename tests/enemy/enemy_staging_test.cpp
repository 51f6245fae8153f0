// Staging around the enemy: the handler's moves and its vanishing effect, the head jitter's count and
// escalation through the real jitter volume, the aim weight's fade.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/multi_aim_constraint.h"
#include "engine/core/log.h"
#include "engine/timeline/timeline_player.h"
#include "game/enemy/BlinkManager.h"
#include "game/enemy/DynamicMultiAimConstraintWeight.h"
#include "game/enemy/EnemyHandler.h"
#include "tests/enemy/enemy_world.h"

namespace unseen::test {
namespace {

// Two scene objects without enclosing brackets, so the text can be spliced into the scene's object
// list as it is. MoveEnemy(0) means Far at (2, 0, 30) and MoveEnemy(1) means Near at (-2, 0, 8).
const char* kHandler = R"({"name": "Handler", "components": [{"type": "EnemyHandler", "enemy": "Enemy",
    "disappearingParticles": "enemy_disappear", "enemyPositions": [
      {"PositionName": "Far", "transform": "Spots/Far"}, {"PositionName": "Near", "transform": "Spots/Near"}]}]},
  {"name": "Spots", "children": [{"name": "Far", "position": [2, 0, 30]}, {"name": "Near", "position": [-2, 0, 8]}]})";

class EnemyStagingTest : public EnemyWorld {
protected:
    // Any objects the setup already carries stay in front, joined by a comma; EnemySceneJson adds
    // the comma before the whole text itself.
    void BuildWithHandler(Setup s = {}) {
        s.extraObjects = s.extraObjects.empty() ? kHandler : s.extraObjects + ", " + kHandler;
        Build(s);
        handler = world->FindObject("Handler")->GetComponent<EnemyHandler>();
    }
    // Looked up afresh at each call, since the effect removes itself: null means there is none
    // right now.
    GameObject* effect() const { return world->FindObject("Enemy Disappearance"); }

    // Stays null in tests that call Build directly, unless they look the handler up themselves.
    EnemyHandler* handler = nullptr;
};

TEST_F(EnemyStagingTest, MoveWhileChasingKeepsTheFlagsAndLeavesAPuffThatClearsItself) {
    BuildWithHandler();
    handler->StartChase();
    handler->StartAngryChase();
    // Taken before the move, as the effect has to appear where the enemy was and not where it
    // goes.
    const Vec3 old = enemyPosition();
    // The checks up to the next Frames run without a tick, so the move, the flags and the effect
    // must all be in place when MoveEnemy returns.
    handler->MoveEnemy(0);
    EXPECT_TRUE(enemyObject->activeSelf());
    EXPECT_NEAR(enemyPosition().x, 2.0f, 0.05f);
    EXPECT_NEAR(enemyPosition().z, 30.0f, 0.05f);
    EXPECT_TRUE(enemy->isChasing());
    EXPECT_TRUE(enemy->isAngryChasing());
    GameObject* puff = effect();
    ASSERT_NE(puff, nullptr);
    EXPECT_LT(Distance(puff->transform().position(), old), 1e-4f) << "the effect is left at the old spot";
    // As a child of the enemy the effect would be carried along to the new spot.
    EXPECT_EQ(puff->parent(), nullptr);

    Frames(1);
    EXPECT_TRUE(agent->isOnNavMesh()) << "the agent joined the crowd again at the new spot";
    Seconds(1.6f);
    EXPECT_EQ(effect(), nullptr) << "gone once its animation is over";
}

TEST_F(EnemyStagingTest, HiddenEnemyShowsAtTheNewSpotAndStillPuffsWhereItWas) {
    BuildWithHandler();
    handler->DisableEnemy();
    EXPECT_FALSE(enemyObject->activeSelf());
    ASSERT_NE(effect(), nullptr);
    // Long enough for the first effect to be gone, so the one found after the second DisableEnemy
    // must be a new one.
    Seconds(2);
    handler->DisableEnemy();
    EXPECT_NE(effect(), nullptr) << "a hidden enemy still leaves the effect at its last position";
    EXPECT_LT(Distance(effect()->transform().position(), enemyPosition()), 1e-4f);

    // MoveEnemy is called on a hidden enemy here and has to activate it as well as place it.
    handler->MoveEnemy(1);
    EXPECT_TRUE(enemyObject->activeInHierarchy());
    EXPECT_NEAR(enemyPosition().z, 8.0f, 0.05f);
    handler->DisableEnemy();
    handler->EnableEnemy();
    EXPECT_TRUE(enemyObject->activeInHierarchy());
}

TEST_F(EnemyStagingTest, AnIndexOutsideThePositionsLeavesTheEnemyAlone) {
    BuildWithHandler();
    LogCapture log;
    const Vec3 at = enemyPosition();
    // One index below the range, the first one past the two entries, and one far out. The index
    // has to be turned down before anything is hidden, moved or left behind as an effect.
    for (int bad : {-1, 2, 99}) handler->MoveEnemy(bad);
    EXPECT_EQ(enemyPosition(), at);
    EXPECT_TRUE(enemyObject->activeSelf());
    EXPECT_EQ(effect(), nullptr);
    EXPECT_TRUE(log.contains("MoveEnemy(99) is outside enemyPositions (2 entries)"));
}

TEST_F(EnemyStagingTest, HandlerOperationsAreReachableByName) {
    BuildWithHandler();
    // The type info is what a call by name goes through. Besides finding each method, the test
    // invokes one without an argument and one with an int, and expects the same results as from
    // direct calls.
    const TypeInfo* type = handler->typeInfo();
    ASSERT_NE(type, nullptr);
    for (const char* op : {"EnableEnemy", "DisableEnemy", "StartChase", "StopChase", "StartAngryChase", "StopAngryChase",
                           "EnableChaseMusic", "DisableChaseMusic"})
        EXPECT_NE(type->findMethod(op), nullptr) << op;
    ASSERT_NE(type->findMethod("MoveEnemy"), nullptr);
    EXPECT_EQ(type->findMethod("MoveEnemy")->arg, ArgKind::Int);
    type->Invoke(handler, "StartChase", {});
    EXPECT_TRUE(enemy->isChasing());
    type->Invoke(handler, "MoveEnemy", CallArg{1});
    EXPECT_NEAR(enemyPosition().z, 8.0f, 0.05f);
}

// ---- head jitter ----

TEST_F(EnemyStagingTest, LeavingBeforeTheCountRestartsItAndOnlyAFullStayEnrages) {
    // The player starts 20 m off, outside the 3 m jitter volume, so the count begins only when
    // PlacePlayer puts them 1.5 m from the enemy. The stays of 4.9 s and 4.5 s fall short of the
    // count time and 5.1 s passes it.
    Setup s;
    s.player = {0, 0, 0};
    s.enemy = {0, 0, 20};
    Build(s);
    auto* animator = enemyObject->GetComponent<Animator>();
    PlacePlayer({0, 0, 18.5f}, 0);
    Seconds(4.9f);
    EXPECT_TRUE(jitter->playerOnRadius());
    EXPECT_GT(jitter->jitter(), 0.9f);
    EXPECT_NEAR(animator->GetFloat("Jittering"), jitter->jitter(), 1e-6f);
    EXPECT_FALSE(jitter->escalated());

    // Now 15 m away. The frames let the physics report that the player left the volume, which sets
    // the count back to 0.
    PlacePlayer({0, 0, 5}, 0);
    Frames(2);
    EXPECT_FALSE(jitter->playerOnRadius());
    EXPECT_EQ(jitter->timeOnRadius(), 0.0f);
    PlacePlayer({0, 0, 18.5f}, 0);
    // Had the earlier 4.9 s been kept, the sum of 9.4 s would have enraged it long before this
    // point.
    Seconds(4.5f);
    EXPECT_FALSE(jitter->escalated()) << "the count started again from 0";
    Seconds(0.6f);
    EXPECT_TRUE(jitter->escalated());
    EXPECT_TRUE(enemy->isAngryChasing());
    // Escalating swaps the ordinary chase for the angry one, so the two flags are not both set as
    // they are after separate StartChase and StartAngryChase calls.
    EXPECT_FALSE(enemy->isChasing());
    EXPECT_EQ(animator->GetFloat("Jittering"), 0.0f);
}

TEST_F(EnemyStagingTest, AfterTheEscalationStoppingTheAngerHoldsForGood) {
    Setup s;
    // Only 2 m from the player, so the jitter count runs from the build on without moving anyone.
    s.enemy = {0, 0, 2};
    s.extraObjects = kHandler;
    Build(s);
    handler = world->FindObject("Handler")->GetComponent<EnemyHandler>();
    handler->StartChase();
    Seconds(5.1f);
    ASSERT_TRUE(jitter->escalated());
    handler->StopAngryChase();
    Frames(1);
    // The escalation had already cleared the chase begun above, so ending the anger leaves no
    // chase to fall back on.
    EXPECT_EQ(enemy->targetMovement(), 0.0f) << "its chase was cleared: it holds";
    const float frozenCount = jitter->timeOnRadius();
    // Leaves the volume and enters it again, then stays 6 s, longer than a full count. A count
    // that still reacted to contacts would be reset or would run out a second time.
    PlacePlayer({0, 0, 30}, 0);
    Frames(2);
    PlacePlayer(enemyPosition() + Vec3{0, 0, -1.5f}, 0);
    Seconds(6);
    EXPECT_FALSE(enemy->isAngryChasing()) << "no second escalation";
    EXPECT_EQ(jitter->timeOnRadius(), frozenCount) << "contacts and the count are left alone once enraged";
    EXPECT_EQ(enemyObject->GetComponent<Animator>()->GetFloat("Jittering"), 0.0f) << "the head jitter stays off";
}

TEST_F(EnemyStagingTest, ACountTimeOfZeroEnragesInTheFirstFrame) {
    Setup s;
    s.enemy = {0, 0, 40};
    Build(s);
    // The built component goes so that a new one can have its count time set before its first
    // frame. The fixture's jitter pointer must not be used after this.
    world->Destroy(jitter);
    Frames(1);
    auto* fresh = world->FindByPath("Enemy/JitterRadius")->AddComponent<JitterHeadBehaviour>();
    fresh->enemyAI = enemy;
    fresh->angryChaseCountTime = 0;
    // The player is 40 m away and touches nothing, so the count is still 0; with a limit of 0 that
    // already suffices.
    Frames(1);
    EXPECT_TRUE(fresh->escalated());
    EXPECT_TRUE(enemy->isAngryChasing());
}

TEST_F(EnemyStagingTest, JitterFallsAndSnapsToZeroOutsideAndResetsWhenDisabled) {
    Setup s;
    s.enemy = {0, 0, 20};
    Build(s);
    PlacePlayer({0, 0, 18.5f}, 0);
    Seconds(1);
    // Switches off the object holding both the volume and the script. No frame runs before the
    // checks, so the reset must happen during the deactivation itself.
    jitter->gameObject().SetActive(false);
    EXPECT_FALSE(jitter->playerOnRadius());
    EXPECT_EQ(jitter->timeOnRadius(), 0.0f);
    jitter->gameObject().SetActive(true);
    PlacePlayer({0, 0, 5}, 0);
    Frames(2);
    bool sawSmall = false;
    // Ends at exactly 0 or after 240 frames, which is 4 s. A value between 0 and 0.01 on the way
    // would mean the jitter trails off instead of snapping to 0.
    for (int i = 0; i < 240 && jitter->jitter() != 0.0f; ++i) {
        Frames(1);
        sawSmall |= jitter->jitter() > 0 && jitter->jitter() < 0.01f;
    }
    EXPECT_EQ(jitter->jitter(), 0.0f);
    EXPECT_FALSE(sawSmall);
}

// ---- blink timelines ----

TEST_F(EnemyStagingTest, ABlinkIndexOutsideTheListIsReportedWithItsPlace) {
    BuildWithHandler();
    // Added without any timelines, so every index is outside the list; the warning must name the
    // object, the index and the entry count.
    auto* blink = world->FindObject("Handler")->AddComponent<BlinkManager>();
    LogCapture log;
    blink->SwitchBlinkTimeline(3);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "BlinkManager on 'Handler'"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "SwitchBlinkTimeline(3) is outside blinkTimelines (0 entries)"));
    EXPECT_EQ(blink->activeIndex(), 0);
}

// The scene's blink timelines, over an eyelid overlay, all waiting to be played.
const char* kBlinks = R"({"name": "Eyelids", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [{"name": "Lid", "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0, 0, 0, 0]}]}]},
  {"name": "Blinks", "components": [{"type": "BlinkManager", "blinkTimelines": ["Blinks/Steady", "Blinks/Heavy", "Blinks/Flutter"]}],
   "children": [
    {"name": "Steady", "components": [{"type": "TimelinePlayer", "timeline": "timelines/blink_steady.timeline.json", "playOnAwake": false}]},
    {"name": "Heavy", "components": [{"type": "TimelinePlayer", "timeline": "timelines/blink_heavy.timeline.json", "playOnAwake": false}]},
    {"name": "Flutter", "components": [{"type": "TimelinePlayer", "timeline": "timelines/blink_flutter.timeline.json", "playOnAwake": false}]}]})";

TEST_F(EnemyStagingTest, EverySwitchStopsTheFirstBlinkAndPlaysTheChosenOne) {
    Setup s;
    s.extraObjects = kBlinks;
    Build(s);
    auto* blink = world->FindObject("Blinks")->GetComponent<BlinkManager>();
    // Hides the fixture's player: inside this test the name gives the TimelinePlayer of a child of
    // Blinks.
    auto player = [&](const char* name) { return world->FindByPath(std::string("Blinks/") + name)->GetComponent<TimelinePlayer>(); };
    // Index 0 is both the one stopped and the one started, so the stop has to come before the play
    // for Steady to be running.
    blink->SwitchBlinkTimeline(0);
    EXPECT_TRUE(player("Steady")->isPlaying());
    blink->SwitchBlinkTimeline(1);
    EXPECT_FALSE(player("Steady")->isPlaying());
    EXPECT_TRUE(player("Heavy")->isPlaying());
    blink->SwitchBlinkTimeline(2);
    EXPECT_TRUE(player("Flutter")->isPlaying());
    EXPECT_TRUE(player("Heavy")->isPlaying()) << "only the first of the list is ever stopped";
    // The active index stays 0 through all the switches, which is why Heavy went on playing when
    // Flutter began.
    EXPECT_EQ(blink->activeIndex(), 0);
}

// The player neither moves nor turns in this test, so only the eyelids can free the enemy. At the
// agent's 6 m/s, coming more than 2 m closer takes about a third of a second with the eyes shut.
TEST_F(EnemyStagingTest, AHeavyBlinkClosesTheEyesOnTheEnemyAndOpensThemAgain) {
    Setup s;
    s.enemy = {0, 0, 15};
    s.extraObjects = kBlinks;
    Build(s);
    enemy->StartChase();
    Seconds(0.3f);
    ASSERT_NEAR(enemyPosition().z, 15.0f, 0.05f) << "held while looked at";
    world->FindObject("Blinks")->GetComponent<BlinkManager>()->SwitchBlinkTimeline(1);
    Seconds(1.0f);
    EXPECT_TRUE(enemy->eyesAreClosed());
    EXPECT_LT(enemyPosition().z, 13.0f) << "it came while the eyes were shut";
    Seconds(1.2f);
    EXPECT_FALSE(enemy->eyesAreClosed());
    const Vec3 held = enemyPosition();
    Seconds(0.5f);
    EXPECT_LT(Distance(enemyPosition(), held), 0.1f) << "and froze again once they opened";
}

// ---- aim weight ----

class AimWeightTest : public EnemyWorld {
protected:
    // The rig is an object of its own at z = 10, with the weight component's default distances
    // instead of the 2 and 9 set on the enemy.
    void SetUp() override {
        Setup s;
        s.enemy = {0, 0, 10};
        s.extraObjects = R"({"name": "Rig", "position": [0, 0, 10], "components": [
            {"type": "MultiAimConstraint", "constrainedObject": "Enemy/Body/Head", "sourceObject": "Player", "weight": 0},
            {"type": "DynamicMultiAimConstraintWeight", "multiAimConstraint": "Rig", "targetObject": "Player"}]})";
        Build(s);
        GameObject* rig = world->FindObject("Rig");
        constraint = rig->GetComponent<MultiAimConstraint>();
        weight = rig->GetComponent<DynamicMultiAimConstraintWeight>();
    }
    MultiAimConstraint* constraint = nullptr;
    DynamicMultiAimConstraintWeight* weight = nullptr;
};

// The target is 1 up to the near bound, 0 from the far bound on and linear between them. With the
// defaults of 1 and 5, a distance of 3 gives (5 - 3) / (5 - 1) = 0.5.
TEST_F(AimWeightTest, TargetFollowsDistanceBetweenTheBounds) {
    struct Case {
        float distance, target;
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{3, 0.5f}, Case{5, 0}, Case{12, 0}}) EXPECT_FLOAT_EQ(weight->TargetWeight(c.distance), c.target) << c.distance;
    // Equal bounds leave a span of 0, which cannot be divided by; the target is then 0, even at
    // distance 0.
    weight->minDistance = weight->maxDistance = 4;
    EXPECT_EQ(weight->TargetWeight(0), 0.0f);
    EXPECT_EQ(weight->TargetWeight(4), 0.0f);
}

TEST_F(AimWeightTest, WeightFadesInNearAndOutFar) {
    PlacePlayer({0, 0, 7}, 0);  // 3 m away
    Seconds(2);
    EXPECT_NEAR(constraint->weight, 0.5f, 0.01f);
    // Half a metre away is inside the near bound, so the target jumps to 1 while the weight has
    // moved only a little after one frame.
    PlacePlayer({0, 0, 9.5f}, 0);
    Frames(1);
    EXPECT_GT(constraint->weight, 0.5f);
    EXPECT_LT(constraint->weight, 0.6f) << "it moves toward 1 smoothly, not at once";
    Seconds(2);
    EXPECT_NEAR(constraint->weight, 1.0f, 0.01f);
    // The player is still within 1 m, so it is the equal bounds that bring the target down to 0.
    weight->minDistance = weight->maxDistance = 1;
    Seconds(2);
    EXPECT_NEAR(constraint->weight, 0.0f, 0.01f);
    // At speed 0 the weight must stay put, although the restored bounds of 1 and 5 make the target
    // 1 again.
    weight->smoothSpeed = 0;
    constraint->weight = 0.3f;
    weight->minDistance = 1;
    weight->maxDistance = 5;
    Seconds(1);
    EXPECT_FLOAT_EQ(constraint->weight, 0.3f);
}

TEST_F(AimWeightTest, AMissingReferenceWarnsEveryFrameAndLeavesTheConstraint) {
    constraint->weight = 0.25f;
    // Only the rig loses its target. The enemy's own weight component keeps its references and
    // adds no warnings, so three frames give exactly three.
    weight->targetObject.reset();
    LogCapture log;
    Frames(3);
    int warnings = 0;
    for (const std::string& t : log.texts(LogLevel::Warning)) warnings += t == "Multi-Aim Constraint or Target Object is not assigned.";
    EXPECT_EQ(warnings, 3);
    EXPECT_FLOAT_EQ(constraint->weight, 0.25f);
}

}  // namespace
}  // namespace unseen::test
