#pragma once
// Baked navigation meshes on disk, one file per key (a hash of the level's static geometry and the
// bake settings), so loading the same level again skips the bake.
#include <cstdint>
#include <span>
#include <string>

#include "engine/nav/nav_bake_settings.h"
#include "engine/platform/keyed_file_cache.h"

namespace unseen {

// Same triangles and settings give the same key; any change to either gives another.
uint64_t NavGeometryKey(std::span<const float> vertices, std::span<const int> triangles,
                        const NavBakeSettings& settings);

// A file cut short, edited or baked for other geometry loads as Damaged (see KeyedFileCache).
class NavMeshCache : public KeyedFileCache {
public:
    // An empty folder turns the cache off: nothing is read or written.
    explicit NavMeshCache(std::string folder);
};

}  // namespace unseen
