#pragma once
// Content objects (clips, textures, dialogue graphs, templates) loaded once by content-relative path
// and shared by everything that refers to them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace unseen {

// A path read from data names a file inside the content folder: relative, and never climbing out
// of it with "..". Every content path taken from a file is checked here.
bool StaysInsideContent(std::string_view relativePath);

class Asset {
public:
    virtual ~Asset() = default;
    const std::string& path() const { return path_; }
    void setPath(std::string p) { path_ = std::move(p); }

private:
    std::string path_;
};

class AssetStore {
public:
    // Turns a full file path into an asset; on failure returns null and fills `error`.
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& fullPath, std::string& error)>;

    explicit AssetStore(std::string contentRoot = {}) : root_(std::move(contentRoot)) {}

    const std::string& contentRoot() const { return root_; }
    void setContentRoot(std::string root) { root_ = std::move(root); }
    std::string fullPath(const std::string& relative) const;
    // The full path of a content path read from data; false with a message when it would leave the
    // content folder.
    bool contentPath(const std::string& relative, std::string& full, std::string& error) const;

    template <class T>
    void RegisterLoader(std::function<std::shared_ptr<T>(const std::string&, std::string&)> loader) {
        loaders_[typeid(T)] = [loader](const std::string& p, std::string& e) -> std::shared_ptr<Asset> { return loader(p, e); };
    }
    bool HasLoader(std::type_index type) const { return loaders_.count(type) != 0; }

    // Cached by (type, path). Without a loader for the type the asset is a bare placeholder carrying
    // only its path, so headless builds can still read scenes that name sounds and textures.
    std::shared_ptr<Asset> Load(std::type_index type, const std::string& relativePath, std::string& error,
                                const std::function<std::shared_ptr<Asset>()>& placeholder);

    template <class T>
    std::shared_ptr<T> Load(const std::string& relativePath, std::string& error) {
        return std::static_pointer_cast<T>(Load(typeid(T), relativePath, error, [] { return MakePlaceholder<T>(); }));
    }

    // Drops one cached asset (its holders keep theirs); the next Load reads the file again.
    template <class T>
    void Forget(const std::string& relativePath) {
        cache_.erase(Key{typeid(T), relativePath});
    }

    void Clear() { cache_.clear(); }

private:
    template <class T>
    static std::shared_ptr<Asset> MakePlaceholder() {
        if constexpr (std::is_default_constructible_v<T>) return std::make_shared<T>();
        else return nullptr;
    }
    struct Key {
        std::type_index type;
        std::string path;
        bool operator==(const Key& o) const { return type == o.type && path == o.path; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<std::string>()(k.path) ^ k.type.hash_code(); }
    };
    std::string root_;
    std::unordered_map<std::type_index, Loader> loaders_;
    std::unordered_map<Key, std::shared_ptr<Asset>, KeyHash> cache_;
};

}  // namespace unseen
