// Baked meshes are cached by geometry and settings; damaged cache files are baked again.
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/nav/nav_cache.h"
#include "engine/nav/navigation_server.h"
#include "tests/nav/nav_fixture.h"

namespace unseen::test {
namespace {

// Moving the wall changes vertex positions while the counts of vertices and indices stay the same,
// so a key built from sizes alone would miss it.
Triangles Level(float wallX = 0) {
    Triangles t;
    t.AddBox({-10, -1, -10}, {10, 0, 10});
    t.AddBox({wallX - 0.5f, 0, -6}, {wallX + 0.5f, 2, 6});
    return t;
}

// Each call makes a new server, so nothing but the files in `folder` passes from one build to the
// next, and a true `fromCache` has to come from them. A failed build is recorded by EXPECT_TRUE
// and the report is still returned.
NavBuildReport BuildOnce(const std::string& folder, const Triangles& level, const NavBakeSettings& settings = {}) {
    NavigationServer server(folder);
    NavBuildReport report;
    EXPECT_TRUE(server.Build(level.vertices, level.triangles, settings, "level", &report));
    return report;
}

TEST(NavCache, SecondBuildOfTheSameGeometryReadsTheCache) {
    TempDir dir;
    const std::string folder = dir.file("navcache");
    Triangles level = Level();
    NavBuildReport first = BuildOnce(folder, level);
    EXPECT_FALSE(first.fromCache);
    ASSERT_TRUE(std::filesystem::exists(NavMeshCache(folder).PathFor(first.key)));

    // Capture starts after the first build, so the lines checked below belong to the second.
    LogCapture log;
    NavBuildReport second = BuildOnce(folder, level);
    EXPECT_TRUE(second.fromCache);
    EXPECT_EQ(second.key, first.key);
    EXPECT_EQ(second.polygonCount, first.polygonCount);
    EXPECT_TRUE(log.contains(LogLevel::Info, "read from"));
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

TEST(NavCache, ChangedGeometryOrSettingsBakeAgain) {
    TempDir dir;
    const std::string folder = dir.file("navcache");
    BuildOnce(folder, Level());
    NavBakeSettings wider;
    wider.agentRadius = 0.6f;
    // Different inputs give different keys and so different files. The last check would fail if
    // the two bakes before it had overwritten or removed the first mesh.
    EXPECT_FALSE(BuildOnce(folder, Level(0.25f)).fromCache) << "wall moved";
    EXPECT_FALSE(BuildOnce(folder, Level(), wider).fromCache) << "agent radius changed";
    EXPECT_TRUE(BuildOnce(folder, Level()).fromCache) << "the original is still cached";
}

TEST(NavCache, NoFolderMeansNoCache) {
    Triangles level = Level();
    EXPECT_FALSE(BuildOnce("", level).fromCache);
    // Had the first build left a file where this one could find it, this one would report a hit.
    EXPECT_FALSE(BuildOnce("", level).fromCache);
}

TEST(NavCache, DamagedFileLogsOneWarningBakesAgainAndIsRepaired) {
    // Each entry edits the file's bytes in place. XOR with 0x10 changes a single bit, and indexing
    // back from the end needs a file of at least 40 bytes.
    const FileDamage cases[] = {
        {"cut short", [](std::string& b) { b.resize(b.size() / 2); }},
        {"cut inside the header", [](std::string& b) { b.resize(10); }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"one byte flipped in the mesh", [](std::string& b) { b[b.size() - 40] ^= 0x10; }},
        {"foreign magic", [](std::string& b) { b[0] = 'X'; }},
        {"bytes appended", [](std::string& b) { b += "trailing"; }},
    };
    Triangles level = Level();
    for (const auto& c : cases) {
        TempDir dir;
        const std::string folder = dir.file("navcache");
        uint64_t key = BuildOnce(folder, level).key;
        const std::string path = NavMeshCache(folder).PathFor(key);
        ChangeFile(path, c.damage);

        LogCapture log;
        NavBuildReport report = BuildOnce(folder, level);
        EXPECT_FALSE(report.fromCache) << c.name;
        EXPECT_TRUE(report.cacheWasDamaged) << c.name;
        // ASSERT, since the next line reads element 0 and must not run on an empty list.
        ASSERT_EQ(log.count(LogLevel::Warning), 1) << c.name;
        EXPECT_NE(log.texts(LogLevel::Warning)[0].find(path), std::string::npos) << c.name;
        EXPECT_EQ(log.count(LogLevel::Error), 0) << c.name;
        EXPECT_TRUE(BuildOnce(folder, level).fromCache) << c.name << ": the re-bake rewrote the file";
    }
}

// The checksum is no signature: anyone can write a file whose checksum holds. Such files, with counts
// or indices that do not fit the bytes, are refused before Detour reads through them.
TEST(NavCache, ForgedTileWithAValidChecksumIsRefusedAndBakedAgain) {
    using Forge = void (*)(std::vector<unsigned char>& tile);
    auto header = [](std::vector<unsigned char>& t) { return reinterpret_cast<dtMeshHeader*>(t.data()); };
    // In a Detour tile the vertices follow the header at three floats, 12 bytes, apiece, and the
    // polygons come next. The offset depends on `vertCount`, so it must be taken while that count
    // is still the true one; no case changes both.
    auto polys = [](std::vector<unsigned char>& t) {
        const dtMeshHeader* h = reinterpret_cast<const dtMeshHeader*>(t.data());
        return reinterpret_cast<dtPoly*>(t.data() + sizeof(dtMeshHeader) + 12 * size_t(h->vertCount));
    };
    // Static copies can be used inside the table's lambdas without a capture, and a lambda must be
    // captureless to convert to the plain function pointer `Forge`.
    static decltype(header) H = header;
    static decltype(polys) P = polys;
    // `why` is a piece of the expected warning, so a case passes when the tile is refused for the
    // intended reason. The false corner 60000 still fits Detour's 16-bit vertex index, and nine
    // corners exceed the six a dtPoly has room for.
    const struct {
        const char* name;
        Forge forge;
        const char* why;
    } cases[] = {
        {"a million polygons", [](std::vector<unsigned char>& t) { H(t)->polyCount = 1000000; }, "more polygons"},
        {"a million vertices", [](std::vector<unsigned char>& t) { H(t)->vertCount = 1000000; }, "more polygons or vertices"},
        {"one polygon more than the bytes hold", [](std::vector<unsigned char>& t) { H(t)->polyCount += 1; }, "bytes"},
        {"a million detail triangles", [](std::vector<unsigned char>& t) { H(t)->detailTriCount = 1000000; }, "bytes"},
        {"a negative link count", [](std::vector<unsigned char>& t) { H(t)->maxLinkCount = -5; }, "negative"},
        {"a polygon corner beyond the vertices", [](std::vector<unsigned char>& t) { P(t)->verts[0] = 60000; }, "names vertex"},
        {"a polygon of nine corners", [](std::vector<unsigned char>& t) { P(t)->vertCount = 9; }, "corners"},
        {"a bound that is not a number", [](std::vector<unsigned char>& t) { H(t)->bmax[1] = std::nanf(""); }, "not a number"},
    };
    Triangles level = Level();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string folder = dir.file("navcache");
        const uint64_t key = BuildOnce(folder, level).key;
        NavMeshCache cache(folder);
        std::vector<unsigned char> tile;
        std::string problem;
        // The tile comes from a real bake and goes back with one field altered, so that field is
        // what the loader objects to. Store must use the same key, or the next build would look
        // for another file.
        ASSERT_EQ(cache.Load(key, tile, problem), NavMeshCache::LoadResult::Loaded);
        c.forge(tile);
        std::string error;
        ASSERT_TRUE(cache.Store(key, tile, error)) << error;  // a checksum that holds

        LogCapture log;
        NavBuildReport report = BuildOnce(folder, level);
        EXPECT_FALSE(report.fromCache);
        EXPECT_TRUE(report.cacheWasDamaged);
        auto warnings = log.texts(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(cache.PathFor(key) + " is unusable"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.why), std::string::npos) << warnings[0];
        EXPECT_TRUE(BuildOnce(folder, level).fromCache) << "the re-bake rewrote the file";
    }
}

TEST(NavCache, KeyFollowsEveryInput) {
    Triangles level = Level();
    const uint64_t base = NavGeometryKey(level.vertices, level.triangles, {});
    EXPECT_EQ(NavGeometryKey(level.vertices, level.triangles, {}), base);

    Triangles moved = level;
    // Element 4 is the y of the second vertex, here moved from -1 to -0.999: one millimetre is
    // enough to need another bake.
    moved.vertices[4] += 0.001f;
    Triangles rewound = level;
    // The first triangle goes from 2, 6, 7 to 6, 2, 7. Its corners are the same but the winding is
    // reversed, and with it the side that faces out, so the key has to depend on index order.
    std::swap(rewound.triangles[0], rewound.triangles[1]);
    EXPECT_NE(NavGeometryKey(moved.vertices, moved.triangles, {}), base);
    EXPECT_NE(NavGeometryKey(rewound.vertices, rewound.triangles, {}), base);

    using Tweak = void (*)(NavBakeSettings&);
    const Tweak tweaks[] = {
        [](NavBakeSettings& s) { s.agentRadius += 0.1f; },   [](NavBakeSettings& s) { s.agentHeight += 0.1f; },
        [](NavBakeSettings& s) { s.agentMaxClimb += 0.1f; }, [](NavBakeSettings& s) { s.agentMaxSlope += 1; },
        [](NavBakeSettings& s) { s.cellSize += 0.05f; },     [](NavBakeSettings& s) { s.cellHeight += 0.05f; },
        [](NavBakeSettings& s) { s.regionMinSize += 1; },    [](NavBakeSettings& s) { s.vertsPerPoly -= 1; },
        [](NavBakeSettings& s) { s.edgeMaxError += 0.1f; },  [](NavBakeSettings& s) { s.detailSampleDistance += 1; },
    };
    for (size_t i = 0; i < std::size(tweaks); ++i) {
        // Fresh defaults on each pass, so one field at a time differs from `base`. The number in
        // the message counts the table from 0, row by row: setting 2 is agentMaxClimb.
        NavBakeSettings s;
        tweaks[i](s);
        EXPECT_NE(NavGeometryKey(level.vertices, level.triangles, s), base) << "setting " << i;
    }
}

}  // namespace
}  // namespace unseen::test
