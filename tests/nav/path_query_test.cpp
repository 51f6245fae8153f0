// Server queries: nearest mesh point and whole paths.
#include <gtest/gtest.h>

#include "tests/nav/nav_fixture.h"

namespace unseen::test {
namespace {

class NavQuery : public NavFixture {};

TEST_F(NavQuery, PathGoesRoundTheWall) {
    FloorWithWall();
    Surface();
    NavMeshPath path;
    ASSERT_TRUE(server_->CalculatePath({-4, 0, 0}, {4, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Start, at least one turn and the end; a straight line would have two corners. ASSERT also
    // protects front() and back().
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().x, -4, 0.05f);
    EXPECT_NEAR(path.corners.back().x, 4, 0.05f);
    float length = 0;
    for (size_t i = 1; i < path.corners.size(); ++i) length += Distance(path.corners[i - 1], path.corners[i]);
    // Straight across would be 8 m; round the end of the wall is about 2 x sqrt(4² + 6.5²).
    EXPECT_GT(length, 14.0f);
    // The estimate comes to 2 x 7.63 = 15.3 m, where 6.5 is the wall's end at z = 6 plus room for
    // the agent. The upper bound rules out a needless detour.
    EXPECT_LT(length, 17.0f);
}

TEST_F(NavQuery, UnreachableTargetGivesPartialPath) {
    Floor();
    Box("Island", {0, 5, 30}, {6, 1, 6});  // a platform in the air, not connected
    Surface();
    NavMeshPath path;
    // The island's top is at y = 5.5 and it begins at z = 27, while the floor ends at z = 10. A
    // path that gets only part of the way still makes the call return true.
    ASSERT_TRUE(server_->CalculatePath({0, 0, 0}, {0, 5.5f, 30}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    EXPECT_NEAR(path.corners.back().z, 9.5f, 0.3f) << "ends at the floor edge nearest the island";
}

TEST_F(NavQuery, SamplePositionHonoursTheMaximumDistance) {
    Floor();
    Surface();
    // From 1.5 m above the floor, 1 m is too short and 2 m is enough. At x = 11 the floor's edge
    // is 1 m away but the mesh stops short of it by the agent radius, so 1 m misses. A zero
    // distance finds nothing even over the mesh.
    const struct {
        Vec3 source;
        float maxDistance;
        bool found;
    } cases[] = {
        {{2, 0.1f, 2}, 0.5f, true},   {{2, 1.5f, 2}, 1.0f, false}, {{2, 1.5f, 2}, 2.0f, true},
        {{11, 0, 0}, 1.0f, false},    {{11, 0, 0}, 2.0f, true},    {{0, 0, 0}, 0.0f, false},
    };
    for (const auto& c : cases) {
        Vec3 out;
        EXPECT_EQ(server_->SamplePosition(c.source, c.maxDistance, out), c.found)
            << c.source.x << "," << c.source.y << " within " << c.maxDistance;
        if (c.found) {
            EXPECT_LE(Distance(out, c.source), c.maxDistance);
        }
    }
}

TEST_F(NavQuery, NoMeshAnswersNothing) {
    NavMeshPath path;
    Vec3 out;
    EXPECT_FALSE(server_->CalculatePath({0, 0, 0}, {1, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_FALSE(server_->SamplePosition({0, 0, 0}, 10, out));
}

}  // namespace
}  // namespace unseen::test
