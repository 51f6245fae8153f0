// The navigation cache: a cache file read and, when its header holds, handed to Detour as a level's
// mesh would be. The first byte picks what the rest is: even, the whole file as it lies on disk;
// odd, the mesh data only, stored here with a right header and checksum (anyone can forge one, so
// the data behind it must be checked as closely as a file with none).
#include <filesystem>

#include "engine/nav/nav_cache.h"
#include "engine/nav/nav_mesh.h"
#include "fuzz/fuzz_support.h"

using namespace unseen;

namespace {
constexpr uint64_t kKey = 0x5eed5eed5eed5eedull;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLogs();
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
    if (cache.Load(kKey, mesh, error) == NavMeshCache::LoadResult::Loaded) (void)NavMesh::FromTileData(mesh, error);
    return 0;
}
