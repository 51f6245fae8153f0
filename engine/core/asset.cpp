/*
 * Loads content files by relative path and shares the results. Load checks the path, answers from
 * the cache if it can, and otherwise runs the loader registered for the type on the full path, or
 * the placeholder function when the type has none. Failures are not cached, so a later call tries
 * again.
 */
#include "engine/core/asset.h"

#include <filesystem>

namespace unseen {

bool StaysInsideContent(std::string_view relativePath) {
    // The empty test has to come first because front() needs a character. The ".." test below
    // works on plain text, so a name like "a..b.png" is refused too.
    if (relativePath.empty() || relativePath.find('\0') != std::string_view::npos) return false;
    if (std::filesystem::path(relativePath).is_absolute() || relativePath.front() == '/' || relativePath.front() == '\\')
        return false;
    return relativePath.find("..") == std::string_view::npos;
}

bool AssetStore::contentPath(const std::string& relative, std::string& full, std::string& error) const {
    if (!StaysInsideContent(relative)) {
        error = relative.empty() ? std::string("no content path given")
                                 : "the path must stay inside the content folder: '" + relative.substr(0, 200) + "'";
        return false;
    }
    full = fullPath(relative);
    return true;
}

std::string AssetStore::fullPath(const std::string& relative) const {
    if (root_.empty()) return relative;
    return (std::filesystem::path(root_) / relative).string();
}

std::shared_ptr<Asset> AssetStore::Load(std::type_index type, const std::string& relativePath, std::string& error,
                                        const std::function<std::shared_ptr<Asset>()>& placeholder) {
    // Content paths stay inside the content folder.
    if (!StaysInsideContent(relativePath)) {
        error = "asset path must stay inside the content folder: " + relativePath;
        return nullptr;
    }
    Key key{type, relativePath};
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    std::shared_ptr<Asset> asset;
    if (auto it = loaders_.find(type); it != loaders_.end()) {
        asset = it->second(fullPath(relativePath), error);
        if (!asset) {
            if (error.empty()) error = "cannot load " + relativePath;
            return nullptr;
        }
    } else {
        // A placeholder is cached like a loaded asset, so a loader registered later takes effect
        // for this path only after Forget or Clear.
        asset = placeholder();
        if (!asset) {
            error = "no loader for " + relativePath;
            return nullptr;
        }
    }
    asset->setPath(relativePath);
    cache_.emplace(key, asset);
    return asset;
}

}  // namespace unseen
