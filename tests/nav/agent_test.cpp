// Agents on the Detour crowd in small levels built from box colliders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "tests/nav/nav_fixture.h"

namespace unseen::test {
namespace {

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavAgent : public NavFixture {};

TEST_F(NavAgent, ReachesADestinationAroundAWall) {
    FloorWithWall();
    ASSERT_TRUE(Surface()->built());
    NavMeshAgent* agent = Agent("Enemy", {-4, 0, 0});
    ASSERT_TRUE(agent->isOnNavMesh());
    const Vec3 goal{4, 0, 0};
    ASSERT_TRUE(agent->SetDestination(goal));

    float widest = 0;
    bool crossedWall = false;
    bool reached = RunUntil(
        [&] {
            Vec3 p = agent->transform().position();
            widest = std::max(widest, std::abs(p.z));
            // The wall covers |x| < 0.5 for |z| < 6; the agent's centre keeps its radius away.
            if (std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f) crossedWall = true;
            return !agent->hasPath() && !agent->pathPending();
        },
        15);
    ASSERT_TRUE(reached);
    EXPECT_LT(Flat(agent->transform().position(), goal), 0.2f);
    EXPECT_FALSE(crossedWall);
    EXPECT_GT(widest, 6.0f) << "went round the end of the wall";
    EXPECT_LT(agent->velocity().magnitude(), 0.01f);
}

TEST_F(NavAgent, MovesAtTheSpeedSetAndFollowsChangesEveryFrame) {
    Floor();
    Surface();
    NavMeshAgent* agent = Agent("Enemy", {-9, 0, 0});
    agent->acceleration = 100;  // reach the set speed at once so the figures are the set speed
    ASSERT_TRUE(agent->SetDestination({9, 0, 0}));
    for (float speed : {2.0f, 5.0f, 1.0f}) {
        agent->speed = speed;
        Tick(10);  // settle at the new speed
        Vec3 before = agent->transform().position();
        Tick(30);
        float measured = Flat(agent->transform().position(), before) / (30 * kDt);
        EXPECT_NEAR(measured, speed, speed * 0.05f) << "speed " << speed;
        EXPECT_NEAR(agent->velocity().magnitude(), speed, speed * 0.05f);
    }
    EXPECT_GT(agent->transform().forward().x, 0.99f) << "turned to face where it goes";
    // Speed 0 (the enemy during a dialogue) brakes to a halt but keeps the path.
    agent->speed = 0;
    Tick(30);
    Vec3 stopped = agent->transform().position();
    Tick(30);
    EXPECT_LT(Flat(agent->transform().position(), stopped), 1e-3f);
    EXPECT_TRUE(agent->hasPath());
}

TEST_F(NavAgent, ResetPathStopsAtOnce) {
    Floor();
    Surface();
    NavMeshAgent* agent = Agent("Enemy", {-8, 0, 0}, 4);
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    Tick(60);
    ASSERT_GT(agent->velocity().magnitude(), 3.0f);
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    Vec3 where = agent->transform().position();
    Tick(60);
    EXPECT_LT(Flat(agent->transform().position(), where), 0.05f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    EXPECT_LT(agent->velocity().magnitude(), 0.01f);
    // And it goes again when given a destination.
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    EXPECT_TRUE(RunUntil([&] { return !agent->hasPath() && !agent->pathPending(); }, 10));
    EXPECT_LT(Flat(agent->transform().position(), {8, 0, 0}), 0.2f);
}

TEST_F(NavAgent, IsStoppedHaltsWithoutLosingThePath) {
    Floor();
    Surface();
    NavMeshAgent* agent = Agent("Enemy", {-8, 0, 0}, 4);
    agent->acceleration = 100;
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    Tick(30);
    agent->isStopped = true;
    Tick(10);
    Vec3 where = agent->transform().position();
    Tick(30);
    EXPECT_LT(Flat(agent->transform().position(), where), 1e-3f);
    EXPECT_TRUE(agent->hasPath());
    agent->isStopped = false;
    EXPECT_TRUE(RunUntil([&] { return !agent->hasPath(); }, 10));
    EXPECT_LT(Flat(agent->transform().position(), {8, 0, 0}), 0.2f);
}

TEST_F(NavAgent, StopsAtTheStoppingDistance) {
    Floor();
    Surface();
    NavMeshAgent* agent = Agent("Enemy", {-8, 0, 0}, 3);
    agent->stoppingDistance = 2;
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    ASSERT_TRUE(RunUntil([&] { return !agent->hasPath() && !agent->pathPending(); }, 10));
    float left = Flat(agent->transform().position(), {6, 0, 0});
    EXPECT_LE(left, 2.0f);
    EXPECT_GT(left, 1.8f);
}

TEST_F(NavAgent, FollowsADestinationThatMovesEveryFrame) {
    // The chase: the destination is the player's position, set again every frame.
    FloorWithWall();
    Surface();
    NavMeshAgent* agent = Agent("Enemy", {-5, 0, -3}, 5);
    Vec3 player{5, 0, 3};
    ASSERT_TRUE(RunUntil(
        [&] {
            player.z = std::max(player.z - 1.5f * kDt, -3.0f);  // the player walks along the wall
            EXPECT_TRUE(agent->SetDestination(player));
            return Flat(agent->transform().position(), player) < 0.3f;
        },
        15));
    EXPECT_GT(agent->transform().position().x, 0.5f);
}

TEST_F(NavAgent, DestinationOffTheMeshGoesToTheNearestPointOnIt) {
    Floor();
    Surface();
    NavMeshAgent* agent = Agent("Enemy", {0, 0, 0});
    // 15 m past the floor's edge (z = 10) and below it: the nearest mesh point is on the edge,
    // about an agent radius in from it.
    ASSERT_TRUE(agent->SetDestination({0, -3, 25}));
    EXPECT_NEAR(agent->destination().x, 0.0f, 0.1f);
    EXPECT_NEAR(agent->destination().z, 9.3f, 0.3f);
    EXPECT_NEAR(agent->destination().y, 0.0f, 0.06f);
    ASSERT_TRUE(RunUntil([&] { return !agent->hasPath() && !agent->pathPending(); }, 10));
    EXPECT_LT(Distance(agent->transform().position(), agent->destination()), 0.1f);
    // Nothing at all within reach: refused, and the agent stays.
    EXPECT_FALSE(agent->SetDestination({500, 0, 500}));
}

TEST_F(NavAgent, AgentPlacedOffTheMeshSnapsWhenCloseAndWarnsOnceWhenFar) {
    Floor();
    Surface();
    LogCapture log;
    NavMeshAgent* near = Agent("Near", {3, 0.8f, 10.6f});  // floating just past the edge
    EXPECT_TRUE(near->isOnNavMesh());
    EXPECT_NEAR(near->transform().position().y, 0.0f, 0.06f);
    EXPECT_LT(near->transform().position().z, 10.0f);

    NavMeshAgent* far = Agent("Far", {60, 0, 60});
    EXPECT_FALSE(far->isOnNavMesh());
    EXPECT_FALSE(far->SetDestination({0, 0, 0}));
    Tick(30);
    EXPECT_EQ(far->transform().position(), (Vec3{60, 0, 60})) << "stays put";
    ASSERT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "'Far'"));
    EXPECT_FALSE(far->hasPath());

    // Moved onto the mesh by game code, it joins.
    far->transform().setPosition({2, 0, 2});
    Tick();
    EXPECT_TRUE(far->isOnNavMesh());
    EXPECT_TRUE(far->SetDestination({-2, 0, 2}));
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

TEST_F(NavAgent, MovedWhileInactiveStartsFromTheNewSpot) {
    // The enemy handler's move: deactivate, set the position, activate.
    Floor();
    Surface();
    NavMeshAgent* agent = Agent("Enemy", {-5, 0, -5});
    ASSERT_TRUE(agent->SetDestination({5, 0, -5}));
    Tick(20);
    agent->gameObject().SetActive(false);
    agent->transform().setPosition({6, 0, 6});
    agent->gameObject().SetActive(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    Tick(10);
    EXPECT_LT(Flat(agent->transform().position(), {6, 0, 6}), 1e-3f);
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    EXPECT_TRUE(RunUntil([&] { return !agent->hasPath(); }, 10));
    EXPECT_LT(Flat(agent->transform().position(), {6, 0, 0}), 0.2f);
}

TEST_F(NavAgent, TeleportByGameCodeAndWarp) {
    Floor();
    Surface();
    NavMeshAgent* agent = Agent("Enemy", {-5, 0, 0});
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    Tick(20);
    agent->transform().setPosition({0, 0, 7});  // set directly, as a cut-scene might
    Tick();
    EXPECT_LT(Flat(agent->transform().position(), {0, 0, 7}), 0.1f);
    EXPECT_FALSE(agent->hasPath());

    EXPECT_TRUE(agent->Warp({-7, 0, -7}));
    EXPECT_LT(Flat(agent->transform().position(), {-7, 0, -7}), 1e-3f);
    EXPECT_FALSE(agent->Warp({80, 0, 0}));
}

TEST_F(NavAgent, TimeScaleZeroFreezesAgents) {
    Floor();
    Surface();
    NavMeshAgent* agent = Agent("Enemy", {-5, 0, 0});
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    Tick(20);
    world_->time().timeScale = 0;
    Vec3 where = agent->transform().position();
    Tick(30);
    EXPECT_EQ(agent->transform().position(), where);
    world_->time().timeScale = 1;
    Tick(10);
    EXPECT_GT(agent->transform().position().x, where.x);
}

TEST_F(NavAgent, AgentsEnabledBeforeTheMeshJoinWhenItIsBuilt) {
    Floor();
    NavMeshAgent* agent = Agent("Enemy", {1, 0, 1});
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
    NavMeshSurface* surface = Surface();
    EXPECT_TRUE(agent->isOnNavMesh());
    // Removing the surface takes the mesh away; the agent leaves the crowd but stays registered.
    surface->gameObject().SetActive(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    Tick(5);
    surface->gameObject().SetActive(true);
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(NavAgent, AgentWithASolidColliderAndNoRigidbodyIsReported) {
    Floor();
    NavMeshAgent* agent = Agent("Enemy", {2, 0, 2});
    auto* body = agent->gameObject().AddComponent<BoxCollider>();
    body->size = {1, 2, 1};
    NavMeshAgent* ghost = Agent("Ghost", {-2, 0, -2});
    auto* volume = ghost->gameObject().AddComponent<BoxCollider>();
    volume->isTrigger = true;  // trigger volumes are never geometry
    NavMeshAgent* carried = Agent("Carried", {-2, 0, 2});
    carried->gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    carried->gameObject().AddComponent<BoxCollider>()->size = {1, 2, 1};
    LogCapture log;
    Surface();
    ASSERT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "'Enemy'"));
}

TEST_F(NavAgent, WithoutUpdatePositionTheObjectIsLeftToTheGame) {
    Floor();
    Surface();
    NavMeshAgent* agent = Agent("Enemy", {-5, 0, 0}, 4);
    agent->updatePosition = false;
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    for (int i = 0; i < 60; ++i) {
        agent->transform().setPosition({0, 0, -8});  // game code places the object itself
        Tick();
    }
    EXPECT_EQ(agent->transform().position(), (Vec3{0, 0, -8}));
    EXPECT_GT(agent->nextPosition().x, -3.0f) << "the agent itself walked on";
    EXPECT_NEAR(agent->nextPosition().z, 0.0f, 0.1f);
}

}  // namespace
}  // namespace unseen::test
