#pragma once
// A loaded Detour navigation mesh with the query object that searches it.
#include <memory>
#include <span>
#include <string>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace unseen {

class NavMesh {
public:
    // Takes a copy of the tile data made by BakeNavMesh (or read from the cache). Returns null and
    // sets `error` when the data does not hold together (CheckTileData) or Detour rejects it.
    static std::unique_ptr<NavMesh> FromTileData(std::span<const unsigned char> data, std::string& error);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    dtNavMesh& mesh() { return *mesh_; }
    dtNavMeshQuery& query() const { return *query_; }
    const dtQueryFilter& filter() const { return *filter_; }
    int polygonCount() const { return polygonCount_; }

private:
    NavMesh();
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    int polygonCount_ = 0;
};

}  // namespace unseen
