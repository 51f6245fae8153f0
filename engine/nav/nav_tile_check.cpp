/*
 * Validates one serialized Detour tile before Detour follows the counts and indices inside it.
 * CheckTileData works from the outside in: the header fields, then the total size their counts
 * imply, then the contents of the arrays. The order matters, because ReadArray does no bounds
 * checks and depends on the size comparison having passed. The first mismatch ends the check
 * through Fail, which records the reason and returns false.
 */
#include "engine/nav/nav_tile_check.h"

#include <DetourNavMesh.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace unseen {

namespace {

// Detour's layout: the header, then each array in turn, each padded to 4 bytes.
constexpr uint64_t Align4(uint64_t n) { return (n + 3) & ~uint64_t{3}; }

bool Finite(const float* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Copies `count` items and moves `at` past them and their padding, so calls must follow the order
// of the arrays in the tile. Five one-byte items move it by 8. T must be trivially copyable.
template <class T>
std::vector<T> ReadArray(const unsigned char*& at, size_t count) {
    std::vector<T> out(count);
    if (count > 0) std::memcpy(out.data(), at, sizeof(T) * count);
    at += Align4(sizeof(T) * uint64_t(count));
    return out;
}

bool Fail(std::string& problem, std::string text) {
    problem = std::move(text);
    return false;
}

}  // namespace

bool CheckTileData(std::span<const unsigned char> data, std::string& problem) {
    dtMeshHeader h{};
    if (data.size() < sizeof h) return Fail(problem, "shorter than a tile header");
    std::memcpy(&h, data.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return Fail(problem, "not Detour tile data of this version");
    const int counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                          h.detailTriCount, h.bvNodeCount, h.offMeshConCount, h.offMeshBase};
    for (int c : counts)
        if (c < 0) return Fail(problem, "a negative count in the tile header");
    // Polygon and vertex indices are 16-bit in a tile.
    if (h.polyCount > 0xffff || h.vertCount > 0xffff) return Fail(problem, "more polygons or vertices than a tile holds");
    // Must come before the bounds comparison: every ordered comparison with NaN is false, so a NaN
    // bound would pass there unnoticed.
    if (!Finite(h.bmin, 3) || !Finite(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) || !std::isfinite(h.walkableHeight) ||
        !std::isfinite(h.walkableRadius) || !std::isfinite(h.walkableClimb))
        return Fail(problem, "a bound or size in the tile header is not a number");
    if (h.bmin[0] > h.bmax[0] || h.bmin[1] > h.bmax[1] || h.bmin[2] > h.bmax[2] || (h.bvNodeCount > 0 && h.bvQuantFactor <= 0))
        return Fail(problem, "its bounds are inside out");

    // Summed in 64 bits so that large counts cannot wrap round to a matching size. Equality also
    // limits the copies below to bytes that are really present.
    const uint64_t expected = Align4(sizeof(dtMeshHeader)) + Align4(sizeof(float) * 3 * uint64_t(h.vertCount)) +
                              Align4(sizeof(dtPoly) * uint64_t(h.polyCount)) +
                              Align4(sizeof(dtLink) * uint64_t(h.maxLinkCount)) +
                              Align4(sizeof(dtPolyDetail) * uint64_t(h.detailMeshCount)) +
                              Align4(sizeof(float) * 3 * uint64_t(h.detailVertCount)) +
                              Align4(4 * uint64_t(h.detailTriCount)) + Align4(sizeof(dtBVNode) * uint64_t(h.bvNodeCount)) +
                              Align4(sizeof(dtOffMeshConnection) * uint64_t(h.offMeshConCount));
    if (expected != data.size())
        return Fail(problem, "its header's counts make " + std::to_string(expected) + " bytes, the tile has " +
                                 std::to_string(data.size()));
    // Off-mesh connections take the last polygon slots, one each: with 10 polygons and a base of 8
    // there must be exactly 2 connections.
    if (h.offMeshBase > h.polyCount || h.polyCount - h.offMeshBase != h.offMeshConCount)
        return Fail(problem, "its off-mesh connections do not match its polygons");
    if (h.detailMeshCount < h.offMeshBase) return Fail(problem, "fewer detail meshes than ground polygons");

    // Copies, since the bytes need not be aligned for these types.
    const unsigned char* at = data.data() + Align4(sizeof(dtMeshHeader));
    const auto verts = ReadArray<float>(at, size_t(h.vertCount) * 3);
    const auto polys = ReadArray<dtPoly>(at, h.polyCount);
    at += Align4(sizeof(dtLink) * uint64_t(h.maxLinkCount));  // rebuilt by Detour
    const auto details = ReadArray<dtPolyDetail>(at, h.detailMeshCount);
    const auto detailVerts = ReadArray<float>(at, size_t(h.detailVertCount) * 3);
    const auto detailTris = ReadArray<unsigned char>(at, size_t(h.detailTriCount) * 4);
    const auto nodes = ReadArray<dtBVNode>(at, h.bvNodeCount);
    const auto cons = ReadArray<dtOffMeshConnection>(at, h.offMeshConCount);

    if (!Finite(verts.data(), verts.size()) || !Finite(detailVerts.data(), detailVerts.size()))
        return Fail(problem, "a vertex is not a number");
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& p = polys[i];
        const bool offMesh = p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION;
        if (offMesh != (i >= h.offMeshBase)) return Fail(problem, "polygon " + std::to_string(i) + " is of the wrong kind");
        // The upper limit keeps the corner loop inside p.verts and p.neis. An off-mesh connection
        // is a segment, so two corners are enough for it.
        if (p.vertCount < (offMesh ? 2 : 3) || p.vertCount > DT_VERTS_PER_POLYGON)
            return Fail(problem, "polygon " + std::to_string(i) + " has " + std::to_string(p.vertCount) + " corners");
        for (int k = 0; k < p.vertCount; ++k) {
            if (p.verts[k] >= h.vertCount)
                return Fail(problem, "polygon " + std::to_string(i) + " names vertex " + std::to_string(p.verts[k]) +
                                         " of " + std::to_string(h.vertCount));
            // Neighbours are numbered from 1, and 0 means none: in a tile of 10 polygons, 10 is
            // the last valid value. With DT_EXT_LINK set the value describes a tile border, not a
            // polygon, so the range test does not apply.
            const unsigned short n = p.neis[k];
            if (n != 0 && !(n & DT_EXT_LINK) && n > h.polyCount)
                return Fail(problem, "polygon " + std::to_string(i) + " has a neighbour beyond the tile");
        }
        if (offMesh) continue;
        const dtPolyDetail& d = details[i];
        // Widened to 64 bits because a 32-bit base near its maximum plus a count would wrap to a
        // small, valid-looking end.
        if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount) ||
            uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount))
            return Fail(problem, "the detail mesh of polygon " + std::to_string(i) + " lies beyond its arrays");
        // Detail indices count the polygon's own corners first, then its extra detail vertices: 4
        // corners and 2 extra vertices allow 0 to 5. The fourth byte of a triangle holds edge
        // flags, so it is not tested as an index.
        for (unsigned t = 0; t < d.triCount; ++t)
            for (int c = 0; c < 3; ++c)
                if (detailTris[(size_t(d.triBase) + t) * 4 + c] >= p.vertCount + d.vertCount)
                    return Fail(problem, "a detail triangle of polygon " + std::to_string(i) + " names a missing vertex");
    }
    // A leaf stores a polygon index; a negative value is the number of nodes to skip when the box
    // is missed. With 7 nodes, -7 passes and -8 fails.
    for (int i = 0; i < h.bvNodeCount; ++i)
        if (nodes[i].i >= h.polyCount || nodes[i].i < -h.bvNodeCount)
            return Fail(problem, "a bounding-volume node names a missing polygon or leaps out of the tree");
    for (int i = 0; i < h.offMeshConCount; ++i)
        if (cons[i].poly >= h.polyCount || !Finite(cons[i].pos, 6) || !std::isfinite(cons[i].rad))
            return Fail(problem, "off-mesh connection " + std::to_string(i) + " is malformed");
    return true;
}

}  // namespace unseen
