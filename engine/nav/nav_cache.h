#pragma once
// Baked navigation meshes on disk, one file per key (a hash of the level's static geometry and the
// bake settings), so loading the same level again skips the bake.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/nav/nav_bake_settings.h"

namespace unseen {

// Same triangles and settings give the same key; any change to either gives another.
uint64_t NavGeometryKey(std::span<const float> vertices, std::span<const int> triangles,
                        const NavBakeSettings& settings);

class NavMeshCache {
public:
    enum class LoadResult { Missing, Loaded, Damaged };

    // An empty folder turns the cache off: nothing is read or written.
    explicit NavMeshCache(std::string folder) : folder_(std::move(folder)) {}

    bool enabled() const { return !folder_.empty(); }
    const std::string& folder() const { return folder_; }
    std::string PathFor(uint64_t key) const;

    // Damaged: the file exists but is cut short, from another key or fails its checksum; `problem`
    // says which.
    LoadResult Load(uint64_t key, std::vector<unsigned char>& data, std::string& problem) const;
    bool Store(uint64_t key, std::span<const unsigned char> data, std::string& error) const;

private:
    std::string folder_;
};

}  // namespace unseen
