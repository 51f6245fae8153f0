/*
 * Turns a triangle list into one Detour tile by running Recast's stages in order: voxelise,
 * filter, compact, erode, partition, trace contours, then build polygons and a detail mesh.
 * BakeNavMesh validates the input, has MakeConfig convert the settings to voxel units, and feeds
 * each stage's result to the next. RecastPtr owns the intermediate results, so an early return
 * frees them. A failed bake sets error, returns false and leaves out empty.
 */
#include "engine/nav/nav_bake.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace unseen {

namespace {

// Recast reports nothing through a plain context; failures are read from the return values.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
// The deleter's overloads pick the matching Recast free function from the pointer type, so one
// deleter serves all the stage results.
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

constexpr int kMaxGridCells = 4096 * 4096;  // beyond this one tile would not fit in memory sensibly
constexpr int kRasterChunk = 16384;         // triangles between progress reports
constexpr unsigned short kWalkableFlag = 1;

// Runs before Recast, which uses the indices without bounds checks. Passing also guarantees at
// least one vertex, which the bounds calculation in MakeConfig reads unconditionally.
bool CheckInput(std::span<const float> vertices, std::span<const int> triangles, const NavBakeSettings& s,
                std::string& error) {
    if (vertices.size() % 3 != 0 || triangles.size() % 3 != 0) {
        error = "vertex or index list is not a multiple of three";
        return false;
    }
    if (triangles.empty()) {
        error = "no static geometry";
        return false;
    }
    const int vertexCount = static_cast<int>(vertices.size() / 3);
    for (size_t i = 0; i < triangles.size(); ++i) {
        if (triangles[i] < 0 || triangles[i] >= vertexCount) {
            error = "triangle " + std::to_string(i / 3) + " refers to vertex " + std::to_string(triangles[i]) + " of " +
                    std::to_string(vertexCount);
            return false;
        }
    }
    // Unreferenced vertices are checked too, because the bounds are taken over the whole list.
    for (float v : vertices) {
        if (!std::isfinite(v)) {
            error = "a vertex is not a finite number";
            return false;
        }
    }
    // Written as !(x > 0) so that a NaN cell size or agent height is refused as well; x <= 0 would
    // let it through.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0 || s.agentMaxClimb < 0) {
        error = "cell sizes and agent height must be above 0, agent radius and climb not below 0";
        return false;
    }
    return true;
}

// Converts metres to voxel counts, rounding to the cautious side: height and radius up, climb
// down. With the defaults, height 2.0 / 0.1 gives 20 cells, climb 0.4 / 0.1 gives 4, and radius
// 0.5 / 0.2 = 2.5 becomes 3, so the mesh keeps 0.6 m from walls.
rcConfig MakeConfig(const NavBakeSettings& s, std::span<const float> vertices) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = std::clamp(s.agentMaxSlope, 0.0f, 90.0f);
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings give a side length but Recast wants an area in cells: 8 becomes 64 and 20
    // becomes 400.
    cfg.minRegionArea = s.regionMinSize * s.regionMinSize;
    cfg.mergeRegionArea = s.regionMergeSize * s.regionMergeSize;
    // Detour polygons have room for DT_VERTS_PER_POLYGON vertices at most, and a polygon needs
    // three.
    cfg.maxVertsPerPoly = std::clamp(s.vertsPerPoly, 3, DT_VERTS_PER_POLYGON);
    // Zero switches height sampling off; otherwise cells become metres, so 6 cells of 0.2 m sample
    // every 1.2 m.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(vertices.data(), static_cast<int>(vertices.size() / 3), cfg.bmin, cfg.bmax);
    // Room above the highest floor for the agent, so Recast keeps its head clearance.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

}  // namespace

bool BakeNavMesh(std::span<const float> vertices, std::span<const int> triangles, const NavBakeSettings& settings,
                 std::vector<unsigned char>& out, std::string& error, const NavBakeProgress& progress) {
    // Cleared before the first check, so a failed call cannot leave an earlier tile in the
    // caller's buffer.
    out.clear();
    if (!CheckInput(vertices, triangles, settings, error)) return false;
    auto report = [&](std::string_view stage, float fraction) {
        if (progress) progress(stage, fraction);
    };

    rcConfig cfg = MakeConfig(settings, vertices);
    // Width and height count cells along x and z, so 100 m at 0.2 m per cell is 500. Geometry
    // thinner than half a cell rounds to zero. The product is taken in 64 bits because 70000 x
    // 70000 would overflow an int.
    if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long long>(cfg.width) * cfg.height > kMaxGridCells) {
        error = "the level spans " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                " cells; raise cellSize";
        return false;
    }
    rcContext ctx(false);
    const float* verts = vertices.data();
    const int vertexCount = static_cast<int>(vertices.size() / 3);
    const int* tris = triangles.data();
    const int triangleCount = static_cast<int>(triangles.size() / 3);

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the height field";
        return false;
    }
    // Zero is Recast's unwalkable area. The marking call changes only triangles within the slope
    // limit; steeper ones are still rasterized, so they remain as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(triangleCount), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, vertexCount, tris, triangleCount, areas.data());
    // The chunks add to the same height field and exist only to allow progress reports. With 40000
    // triangles they hold 16384, 16384 and 7232, and the reported fractions are about 0.20, 0.41
    // and 0.5.
    for (int first = 0; first < triangleCount; first += kRasterChunk) {
        int count = std::min(kRasterChunk, triangleCount - first);
        // There are three indices but one area per triangle, hence the different offsets.
        if (!rcRasterizeTriangles(&ctx, verts, vertexCount, tris + first * 3, areas.data() + first, count, *solid,
                                  cfg.walkableClimb)) {
            error = "rasterization failed";
            return false;
        }
        report("rasterizing", 0.5f * static_cast<float>(first + count) / static_cast<float>(triangleCount));
    }

    // The order matters: this filter can make spans walkable again, so the two that remove ledges
    // and low ceilings must run after it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    report("filtering", 0.55f);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        error = "compact height field failed";
        return false;
    }
    // The compact field holds its own data, so the voxel spans can be released before the
    // remaining stages allocate.
    solid.reset();
    // Shrinks the walkable area by the agent radius so that path searches can treat the agent as a
    // point. It has to come before the regions are formed from that area.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        error = "eroding by the agent radius failed";
        return false;
    }
    report("eroding", 0.6f);
    // The region partition grows from the distance field, so that has to be built first.
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "region partition failed";
        return false;
    }
    report("regions", 0.7f);

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        error = "contour tracing failed";
        return false;
    }
    RecastPtr<rcPolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) {
        error = "polygon mesh failed";
        return false;
    }
    // Recast does not count an empty mesh as a failure, for example when all the ground is too
    // steep or too narrow.
    if (poly->npolys == 0) {
        error = "no walkable surface for an agent of this size";
        return false;
    }
    // Vertex indices are 16 bits wide and 0xffff marks an unused slot.
    if (poly->nverts >= 0xffff) {
        error = "too many polygon vertices for one tile; raise cellSize";
        return false;
    }
    report("polygons", 0.8f);
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
        error = "detail mesh failed";
        return false;
    }
    // The detail stage samples heights from the compact field, so it can be released only now.
    chf.reset();
    contours.reset();
    report("detail", 0.9f);

    // Voxel tops round surfaces up by up to one cell height; moving the mesh down by half a cell
    // centres that error, so agents stand within half a cell of the real floor.
    const float halfCell = cfg.ch * 0.5f;
    // Polygon vertices are stored as cell offsets from bmin, so moving the bounds moves them all.
    // Detail vertices are world positions and are shifted one by one. A cell height of 0.1 moves
    // both by 0.05 m.
    poly->bmin[1] -= halfCell;
    poly->bmax[1] -= halfCell;
    for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= halfCell;

    // One area and one flag: every baked polygon is plain walkable ground.
    for (int i = 0; i < poly->npolys; ++i) {
        // The flag must be derived before the area is overwritten on the next line. A polygon with
        // flag 0 fails the filter NavMesh sets up, which needs at least one matching flag.
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
        if (poly->areas[i] == RC_WALKABLE_AREA) poly->areas[i] = 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes the agent's size in metres, so these come from the settings and not from the
    // voxel counts in cfg.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    // Taken from the polygon mesh, whose bounds carry the half-cell shift; those in cfg do not.
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        error = "Detour rejected the polygon mesh";
        return false;
    }
    // Detour allocated the buffer, so it is copied out and returned through dtFree.
    out.assign(data, data + dataSize);
    dtFree(data);
    report("done", 1.0f);
    return true;
}

}  // namespace unseen
