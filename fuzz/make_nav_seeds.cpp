// Writes the navigation cache target's seeds: a small baked floor with a step, as a whole cache file
// (first byte 0) and as bare mesh data (first byte 1). Run by hand when the cache format changes:
//   build/fuzz/fuzz_make_nav_seeds fuzz/seeds/nav_cache
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_cache.h"

using namespace unseen;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    // Two floors, the second 0.2 m higher: a walkable step between them.
    const float v[] = {0, 0, 0, 4, 0, 0, 4, 0, 4, 0, 0, 4, 4, 0.2f, 0, 8, 0.2f, 0, 8, 0.2f, 4, 4, 0.2f, 4};
    const int t[] = {0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6};
    NavBakeSettings settings;
    std::vector<unsigned char> tile;
    std::string error;
    if (!BakeNavMesh(v, t, settings, tile, error)) {
        std::fprintf(stderr, "bake failed: %s\n", error.c_str());
        return 1;
    }
    NavMeshCache cache(folder);
    constexpr uint64_t kKey = 0x5eed5eed5eed5eedull;  // the fuzz target's key
    if (!cache.Store(kKey, tile, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::ifstream in(cache.PathFor(kKey), std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), {});
    in.close();
    std::filesystem::remove(cache.PathFor(kKey));
    std::ofstream(folder + "/cache_file.bin", std::ios::binary) << '\0' << file;
    std::ofstream(folder + "/mesh_data.bin", std::ios::binary) << '\1'
                                                               << std::string(tile.begin(), tile.end());
    std::printf("wrote %s/cache_file.bin and mesh_data.bin (%zu bytes of mesh)\n", folder.c_str(), tile.size());
    return 0;
}
