#include "engine/nav/nav_cache.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/platform/files.h"

namespace unseen {

namespace {

// Bumped whenever the bake's output for the same input changes (settings added, flags changed).
constexpr uint32_t kFormatVersion = 1;
constexpr char kMagic[8] = {'U', 'N', 'A', 'V', 'M', 'E', 'S', 'H'};

struct Fnv64 {
    uint64_t h = 14695981039346656037ull;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
};

uint64_t Checksum(std::span<const unsigned char> data) {
    Fnv64 f;
    f.Bytes(data.data(), data.size());
    return f.h;
}

#pragma pack(push, 1)
struct FileHeader {
    char magic[8];
    uint32_t version;
    uint64_t key;
    uint64_t size;
    uint64_t checksum;
};
#pragma pack(pop)

}  // namespace

uint64_t NavGeometryKey(std::span<const float> vertices, std::span<const int> triangles,
                        const NavBakeSettings& s) {
    Fnv64 f;
    f.Value(kFormatVersion);
    for (float v : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                    s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance, s.detailSampleMaxError})
        f.Value(v);
    for (int v : {s.regionMinSize, s.regionMergeSize, s.vertsPerPoly}) f.Value(v);
    f.Value(static_cast<uint64_t>(vertices.size()));
    f.Bytes(vertices.data(), vertices.size_bytes());
    f.Value(static_cast<uint64_t>(triangles.size()));
    f.Bytes(triangles.data(), triangles.size_bytes());
    return f.h;
}

std::string NavMeshCache::PathFor(uint64_t key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.nav", static_cast<unsigned long long>(key));
    return folder_ + "/" + name;
}

NavMeshCache::LoadResult NavMeshCache::Load(uint64_t key, std::vector<unsigned char>& data,
                                            std::string& problem) const {
    data.clear();
    if (!enabled()) return LoadResult::Missing;
    std::ifstream in(PathFor(key), std::ios::binary);
    if (!in) return LoadResult::Missing;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FileHeader header{};
    if (bytes.size() < sizeof header) {
        problem = "shorter than its header";
        return LoadResult::Damaged;
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) {
        problem = "not a navigation cache file";
        return LoadResult::Damaged;
    }
    if (header.version != kFormatVersion || header.key != key) {
        problem = "written for another format or level";
        return LoadResult::Damaged;
    }
    if (header.size != bytes.size() - sizeof header) {
        problem = "holds " + std::to_string(bytes.size() - sizeof header) + " bytes of mesh data, its header says " +
                  std::to_string(header.size);
        return LoadResult::Damaged;
    }
    std::span<const unsigned char> body(bytes.data() + sizeof header, bytes.size() - sizeof header);
    if (Checksum(body) != header.checksum) {
        problem = "checksum mismatch";
        return LoadResult::Damaged;
    }
    data.assign(body.begin(), body.end());
    return LoadResult::Loaded;
}

bool NavMeshCache::Store(uint64_t key, std::span<const unsigned char> data, std::string& error) const {
    if (!enabled()) return true;
    if (!EnsureDirectory(folder_, &error)) return false;
    FileHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kFormatVersion;
    header.key = key;
    header.size = data.size();
    header.checksum = Checksum(data);
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(data.data()), data.size());
    return WriteFileAtomic(PathFor(key), bytes, &error);
}

}  // namespace unseen
