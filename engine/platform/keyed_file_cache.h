#pragma once
// A folder of files named by a 64-bit key (a hash of what the file was made from), each behind a
// header with the kind's magic, its format version, the key, the size and a checksum of the body,
// so a file cut short, edited or written for other input is told apart from a good one.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace unseen {

// FNV-1a, 64 bits: keys and checksums of cache files.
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

class KeyedFileCache {
public:
    enum class LoadResult { Missing, Loaded, Damaged };

    // An empty folder turns the cache off: nothing is read or written. `magic` is 8 characters.
    KeyedFileCache(std::string folder, const char* magic, uint32_t version, std::string extension);

    bool enabled() const { return !folder_.empty(); }
    const std::string& folder() const { return folder_; }
    std::string PathFor(uint64_t key) const;

    // Damaged: the file exists but is cut short, from another kind, format or key, or fails its
    // checksum; `problem` says which.
    LoadResult Load(uint64_t key, std::vector<unsigned char>& data, std::string& problem) const;
    // Written whole or not at all (a crash leaves the old file or none).
    bool Store(uint64_t key, std::span<const unsigned char> data, std::string& error) const;

private:
    std::string folder_;
    char magic_[8];
    uint32_t version_;
    std::string extension_;
};

}  // namespace unseen
