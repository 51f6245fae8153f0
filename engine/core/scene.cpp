#include "engine/core/scene.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

namespace unseen {

bool SceneList::LoadFromFile(const std::string& fullPath, std::string& error) {
    std::ifstream in(fullPath);
    if (!in) {
        error = "cannot open scene list " + fullPath;
        return false;
    }
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = "scene list " + fullPath + ": expected {\"scenes\": [...]}";
        return false;
    }
    std::vector<SceneInfo> list;
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const auto& e = doc["scenes"][i];
        SceneInfo info;
        if (e.is_string()) {
            info.name = e.get<std::string>();
            info.file = "scenes/" + info.name + ".json";
        } else if (e.is_object() && e.contains("name") && e["name"].is_string()) {
            info.name = e["name"].get<std::string>();
            info.file = e.value("file", "scenes/" + info.name + ".json");
        } else {
            error = "scene list " + fullPath + ": entry " + std::to_string(i) + " needs a name";
            return false;
        }
        list.push_back(std::move(info));
    }
    scenes_ = std::move(list);
    return true;
}

int SceneList::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

const SceneInfo* SceneList::At(int index) const {
    if (index < 0 || index >= size()) return nullptr;
    return &scenes_[index];
}

const SceneInfo* SceneList::Resolve(const std::string& nameOrIndex, int* indexOut) const {
    int index = IndexOf(nameOrIndex);
    if (index < 0 && !nameOrIndex.empty()) {
        bool digits = true;
        for (char c : nameOrIndex) digits = digits && std::isdigit(static_cast<unsigned char>(c));
        if (digits && nameOrIndex.size() < 9) index = std::stoi(nameOrIndex);
    }
    const SceneInfo* info = At(index);
    if (info && indexOut) *indexOut = index;
    return info;
}

}  // namespace unseen
