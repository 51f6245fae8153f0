// The navigation cache: a cache file read and, when its header holds, handed to Detour as a level's
// mesh would be. The first byte picks what the rest is: even, the whole file as it lies on disk;
// odd, the mesh data only, stored here with a right header and checksum (anyone can forge one, so
// the data behind it must be checked as closely as a file with none). A mesh Detour takes is then
// searched as a level's would be.
#include <DetourNavMeshQuery.h>

#include <filesystem>

#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_mesh.h"
#include "fuzz/fuzz_support.h"

using namespace unseen;

namespace {
constexpr uint64_t kKey = 0x5eed5eed5eed5eedull;

// What the game asks of a level's mesh: the nearest polygons to two points and a path between them.
void Query(const NavMesh& nav) {
    const float a[3] = {1, 0, 1}, b[3] = {6, 0.2f, 3}, extents[3] = {2, 4, 2};
    dtPolyRef from = 0, to = 0;
    float nearA[3], nearB[3];
    nav.query().findNearestPoly(a, extents, &nav.filter(), &from, nearA);
    nav.query().findNearestPoly(b, extents, &nav.filter(), &to, nearB);
    if (!from || !to) return;
    dtPolyRef path[64];
    int count = 0;
    nav.query().findPath(from, to, nearA, nearB, &nav.filter(), path, &count, 64);
    float corners[64 * 3];
    unsigned char flags[64];
    dtPolyRef refs[64];
    int cornerCount = 0;
    if (count > 0) nav.query().findStraightPath(nearA, nearB, path, count, corners, flags, refs, &cornerCount, 64);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Prepare();
    static const NavMeshCache cache = [] {
        std::string folder = fuzz::ScratchFolder() + "/nav";
        std::filesystem::create_directories(folder);
        return NavMeshCache(folder);
    }();
    if (size == 0) return 0;
    std::span<const unsigned char> body(data + 1, size - 1);
    std::string error;
    if (data[0] & 1) {
        if (!cache.Store(kKey, body, error)) return 0;
    } else if (!fuzz::WriteFile(cache.PathFor(kKey), fuzz::AsText(body.data(), body.size()))) {
        return 0;
    }
    std::vector<unsigned char> mesh;
    if (cache.Load(kKey, mesh, error) != NavMeshCache::LoadResult::Loaded) return 0;
    if (auto nav = NavMesh::FromTileData(mesh, error)) Query(*nav);
    return 0;
}
