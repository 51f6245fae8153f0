/*
 * Keeps blobs of data on disk under a 64-bit key and hands them back only when the file passes its
 * checks. Store writes a fixed header and the data as one atomic file; Load checks length, magic,
 * version, key and checksum, and names the first mismatch in problem. Missing means nothing could
 * be opened, Damaged that a file was opened but cannot be used.
 */
#include "engine/platform/keyed_file_cache.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/platform/files.h"

namespace unseen {

namespace {

uint64_t Checksum(std::span<const unsigned char> data) {
    Fnv64 f;
    f.Bytes(data.data(), data.size());
    return f.h;
}

#pragma pack(push, 1)
// Packed, so there is no padding: 8 + 4 + 8 + 8 + 8 = 36 bytes. It goes to and from the file as
// raw memory, so a change of layout needs a new version number.
struct FileHeader {
    char magic[8];
    uint32_t version;
    uint64_t key;
    uint64_t size;
    uint64_t checksum;
};
#pragma pack(pop)

}  // namespace

KeyedFileCache::KeyedFileCache(std::string folder, const char* magic, uint32_t version, std::string extension)
    : folder_(std::move(folder)), version_(version), extension_(std::move(extension)) {
    // Copies exactly eight bytes, so magic must point to at least that many.
    std::memcpy(magic_, magic, sizeof magic_);
}

std::string KeyedFileCache::PathFor(uint64_t key) const {
    char name[32];
    // Zero-padded hex: key 255 becomes 00000000000000ff.
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
    return folder_ + "/" + name + extension_;
}

KeyedFileCache::LoadResult KeyedFileCache::Load(uint64_t key, std::vector<unsigned char>& data,
                                                std::string& problem) const {
    // Emptied first, so any result but Loaded leaves no bytes behind.
    data.clear();
    if (!enabled()) return LoadResult::Missing;
    std::ifstream in(PathFor(key), std::ios::binary);
    if (!in) return LoadResult::Missing;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FileHeader header{};
    // Must come before the other checks: it keeps the header copy within the buffer and the size
    // subtractions from wrapping below zero.
    if (bytes.size() < sizeof header) {
        problem = "shorter than its header";
        return LoadResult::Damaged;
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    if (std::memcmp(header.magic, magic_, sizeof magic_) != 0) {
        problem = "not a " + extension_ + " cache file";
        return LoadResult::Damaged;
    }
    // The key inside the file catches one that was renamed to another key's name.
    if (header.version != version_ || header.key != key) {
        problem = "written for another format or input";
        return LoadResult::Damaged;
    }
    if (header.size != bytes.size() - sizeof header) {
        problem = "holds " + std::to_string(bytes.size() - sizeof header) + " bytes of data, its header says " +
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

bool KeyedFileCache::Store(uint64_t key, std::span<const unsigned char> data, std::string& error) const {
    // With the cache disabled nothing is written, and that counts as success.
    if (!enabled()) return true;
    if (!EnsureDirectory(folder_, &error)) return false;
    FileHeader header{};
    std::memcpy(header.magic, magic_, sizeof magic_);
    header.version = version_;
    header.key = key;
    header.size = data.size();
    header.checksum = Checksum(data);
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(data.data()), data.size());
    return WriteFileAtomic(PathFor(key), bytes, &error);
}

}  // namespace unseen
