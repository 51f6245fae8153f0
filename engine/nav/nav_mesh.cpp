/*
 * Turns tile bytes into a mesh that is ready to search. FromTileData allocates the Detour objects,
 * checks the bytes, hands Detour a private copy and then sets up the query and filter. The NavMesh
 * owns the objects from the start, so an early return releases them.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>

#include "engine/nav/nav_tile_check.h"

namespace unseen {

namespace {
// Size of the node pool for one path search; a search that exhausts it ends with a partial path.
constexpr int kQueryNodes = 4096;
}

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {}

// Both free functions accept null, so a half-built object can be destroyed.
NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::FromTileData(std::span<const unsigned char> data, std::string& error) {
    std::unique_ptr<NavMesh> nav(new NavMesh());
    nav->mesh_ = dtAllocNavMesh();
    nav->query_ = dtAllocNavMeshQuery();
    if (!nav->mesh_ || !nav->query_ || data.empty()) {
        error = data.empty() ? "no tile data" : "out of memory";
        return nullptr;
    }
    if (!CheckTileData(data, error)) return nullptr;
    // Detour frees the tile with dtFree, so it gets its own copy from dtAlloc.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    if (!copy) {
        error = "out of memory";
        return nullptr;
    }
    std::memcpy(copy, data.data(), data.size());
    dtStatus status = nav->mesh_->init(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA);
    if (dtStatusFailed(status)) {
        // A failed init leaves the data with us.
        dtFree(copy);
        error = dtStatusDetail(status, DT_WRONG_MAGIC) || dtStatusDetail(status, DT_WRONG_VERSION)
                    ? "not Detour tile data of this version"
                    : "Detour rejected the tile data";
        return nullptr;
    }
    // The mesh owns the copy from here on, so a failure must not free it again; destroying nav
    // does that.
    if (dtStatusFailed(nav->query_->init(nav->mesh_, kQueryNodes))) {
        error = "query set-up failed";
        return nullptr;
    }
    // Accepts polygons with at least one flag set; those with flag 0 stay impassable.
    nav->filter_->setIncludeFlags(0xffff);
    nav->filter_->setExcludeFlags(0);
    const dtNavMesh& mesh = *nav->mesh_;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // Unused tile slots have no header.
        if (tile && tile->header) nav->polygonCount_ += tile->header->polyCount;
    }
    return nav;
}

}  // namespace unseen
