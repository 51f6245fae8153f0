#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace unseen {

class GameObject;

// One entry of the content's scene list: build index is the position in the list.
struct SceneInfo {
    std::string name;
    std::string file;  // content-relative
};

class SceneList {
public:
    // Reads {"scenes": [{"name": N, "file": F}, ...]} (a bare name means "scenes/<name>.json").
    // The whole list is refused, with one message naming the entry, when an entry is malformed or its
    // file would leave the content folder.
    bool LoadFromFile(const std::string& fullPath, std::string& error);
    bool LoadFromText(std::string_view text, const std::string& label, std::string& error);
    void Add(SceneInfo info) { scenes_.push_back(std::move(info)); }
    int IndexOf(const std::string& name) const;
    const SceneInfo* At(int index) const;
    // A name, or a build index written as digits.
    const SceneInfo* Resolve(const std::string& nameOrIndex, int* indexOut = nullptr) const;
    int size() const { return static_cast<int>(scenes_.size()); }

private:
    std::vector<SceneInfo> scenes_;
};

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const std::vector<GameObject*>& roots() const { return roots_; }

private:
    friend class World;
    friend class GameObject;
    std::string name_;
    int buildIndex_;
    std::vector<GameObject*> roots_;
};

}  // namespace unseen
