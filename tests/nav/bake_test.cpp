// The bake as a plain function of triangles and settings, and its progress lines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/nav/bake_progress_log.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_mesh.h"
#include "tests/nav/nav_fixture.h"

namespace unseen::test {
namespace {

// The level is baked twice: once directly, to watch the progress callback, and once through a
// server, whose SamplePosition tells where mesh exists. Points on the ring must hit; points over
// the pillar or off the floor must miss.
TEST(NavBake, FloorWithHoleGivesMeshAroundTheHoleOnly) {
    // A 10 x 10 floor with a 2 m pillar in the middle: the pillar's top is too small to keep and
    // its footprint is not walkable, so the mesh is a ring.
    Triangles level;
    level.AddBox({-5, -1, -5}, {5, 0, 5});
    level.AddBox({-1, 0, -1}, {1, 2, 1});
    std::vector<unsigned char> data;
    std::string error;
    std::vector<float> fractions;
    ASSERT_TRUE(BakeNavMesh(level.vertices, level.triangles, NavBakeSettings{}, data, error,
                            [&](std::string_view, float f) { fractions.push_back(f); }))
        << error;
    // back() on an empty vector is undefined, so this check has to stop the test. The loop further
    // down lets equal neighbours pass: progress may stand still but not go back.
    ASSERT_FALSE(fractions.empty());
    EXPECT_FLOAT_EQ(fractions.back(), 1.0f);
    for (size_t i = 1; i < fractions.size(); ++i) EXPECT_GE(fractions[i], fractions[i - 1]);

    NavigationServer server("");
    ASSERT_TRUE(server.Build(level.vertices, level.triangles, NavBakeSettings{}, "ring"));
    Vec3 out;
    EXPECT_TRUE(server.SamplePosition({3, 0, 3}, 0.5f, out));
    EXPECT_NEAR(out.y, 0.0f, 0.2f);
    // Inside the pillar and within an agent radius of it there is no mesh.
    EXPECT_FALSE(server.SamplePosition({0, 0, 0}, 0.5f, out));
    // The pillar's face is at x = 1, so this point is 0.2 m outside it and the search reaches x =
    // 1.3. That is still in the strip the default agent radius cuts away round the pillar.
    EXPECT_FALSE(server.SamplePosition({1.2f, 0, 0}, 0.1f, out));
    // Beyond the floor's edge neither.
    EXPECT_FALSE(server.SamplePosition({8, 0, 0}, 1.0f, out));
}

TEST(NavBake, SlopeAndClimbLimitsFollowTheSettings) {
    // A 0.3 m ledge onto a second floor: climbable with the default 0.4 m, not with 0.2 m.
    Triangles level;
    level.AddBox({-6, -1, -3}, {0, 0, 3});
    level.AddBox({0, -1, -3}, {6, 0.3f, 3});
    NavBakeSettings low;
    low.agentMaxClimb = 0.2f;
    for (auto [settings, connected] : {std::pair{NavBakeSettings{}, true}, std::pair{low, false}}) {
        NavigationServer server("");
        ASSERT_TRUE(server.Build(level.vertices, level.triangles, settings, "ledge"));
        NavMeshPath path;
        // CalculatePath succeeds in both runs, since a path that stops at the ledge still counts
        // as an answer. Whether the two floors are joined shows in the status alone.
        ASSERT_TRUE(server.CalculatePath({-4, 0, 0}, {4, 0.3f, 0}, path));
        EXPECT_EQ(path.status == NavMeshPathStatus::PathComplete, connected) << "climb " << settings.agentMaxClimb;
    }
}

TEST(NavBake, BadInputFailsWithAReason) {
    Triangles good;
    good.AddBox({-5, -1, -5}, {5, 0, 5});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<float> vertices;
        std::vector<int> triangles;
        NavBakeSettings settings;
        const char* reason;
    };
    NavBakeSettings zeroCell;
    zeroCell.cellSize = 0;
    NavBakeSettings hugeAgent;
    // No point of the 10 x 10 floor is more than 5 m from an edge, so shrinking the surface by 20
    // m leaves nothing.
    hugeAgent.agentRadius = 20;
    std::vector<Case> cases = {
        {"no triangles", good.vertices, {}, {}, "no static geometry"},
        {"index out of range", good.vertices, {0, 1, 99}, {}, "refers to vertex 99 of 8"},
        {"negative index", good.vertices, {0, -1, 2}, {}, "refers to vertex -1"},
        {"ragged index list", good.vertices, {0, 1}, {}, "multiple of three"},
        {"not a number", {0, 0, 0, 1, 0, 0, nan, 0, 1}, {0, 1, 2}, {}, "not a finite number"},
        {"zero cell size", good.vertices, good.triangles, zeroCell, "cell sizes"},
        {"agent too wide", good.vertices, good.triangles, hugeAgent, "no walkable surface"},
    };
    for (const Case& c : cases) {
        // The output starts with three bytes in it, so the empty check at the end shows that a
        // failed bake clears what the caller passed in.
        std::vector<unsigned char> data{1, 2, 3};
        std::string error;
        EXPECT_FALSE(BakeNavMesh(c.vertices, c.triangles, c.settings, data, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(data.empty()) << c.name;
    }
}

TEST(NavBake, ServerLogsOneErrorAndKeepsNoMeshWhenTheBakeFails) {
    LogCapture log;
    NavigationServer server("");
    std::vector<float> vertices{0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<int> triangles{0, 1, 7};
    EXPECT_FALSE(server.Build(vertices, triangles, NavBakeSettings{}, "broken"));
    EXPECT_FALSE(server.hasNavMesh());
    ASSERT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "'broken'"));
    Vec3 out;
    EXPECT_FALSE(server.SamplePosition({0, 0, 0}, 5, out));
}

TEST(NavBake, TileDataThatIsNotDetourIsRejected) {
    std::string error;
    // 256 bytes have room for a whole Detour tile header, so the data has to be refused for its
    // content rather than for being too short to hold one.
    std::vector<unsigned char> junk(256, 0xab);
    EXPECT_EQ(NavMesh::FromTileData(junk, error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(BakeProgressLog, QuietForTheFirstSecondThenAtMostOncePerSecond) {
    double now = 100.0;
    LogCapture log;
    // The clock is a lambda reading `now`, so the test moves time by assignment and needs no
    // sleeping.
    BakeProgressLog progress("Level", [&] { return now; });
    // (time since start, fraction, lines expected in total afterwards)
    const struct {
        double at;
        float fraction;
        int lines;
    } steps[] = {{0.2, 0.1f, 0}, {0.99, 0.3f, 0}, {1.0, 0.4f, 1}, {1.5, 0.5f, 1}, {2.1, 0.6f, 2}, {2.2, 0.9f, 2},
                 {4.0, 1.0f, 3}};
    for (const auto& s : steps) {
        // A line is due once a second has passed since the start or since the last line: 1.0 logs,
        // 1.5 is 0.5 s later and stays quiet, 2.1 is 1.1 s later and logs, 2.2 is quiet, 4.0 logs.
        now = 100.0 + s.at;
        progress.Report("regions", s.fraction);
        EXPECT_EQ(log.count(LogLevel::Info), s.lines) << "at " << s.at;
    }
    EXPECT_EQ(log.lines()[0].text, "Baking navigation mesh for 'Level': regions, 40% (1.0 s)");
}

}  // namespace
}  // namespace unseen::test
