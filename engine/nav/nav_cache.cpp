/*
 * Hashes everything that shapes a bake into one key, and passes the base cache the folder, tag,
 * version and extension for navigation files.
 */
#include "engine/nav/nav_cache.h"

namespace unseen {

namespace {
// Bumped whenever the bake's output for the same input changes (settings added, flags changed).
constexpr uint32_t kFormatVersion = 1;
}  // namespace

NavMeshCache::NavMeshCache(std::string folder) : KeyedFileCache(std::move(folder), "UNAVMESH", kFormatVersion, ".nav") {}

uint64_t NavGeometryKey(std::span<const float> vertices, std::span<const int> triangles,
                        const NavBakeSettings& s) {
    Fnv64 f;
    f.Value(kFormatVersion);
    // A new bake setting must join one of these lists, or bakes differing only in it would share a
    // key.
    for (float v : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                    s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError})
        f.Value(v);
    for (int v : {s.regionMinSize, s.regionMergeSize, s.vertsPerPoly}) f.Value(v);
    // Hashing each length first marks where vertices end and triangles begin.
    f.Value(static_cast<uint64_t>(vertices.size()));
    f.Bytes(vertices.data(), vertices.size_bytes());
    f.Value(static_cast<uint64_t>(triangles.size()));
    f.Bytes(triangles.data(), triangles.size_bytes());
    return f.h;
}

}  // namespace unseen
