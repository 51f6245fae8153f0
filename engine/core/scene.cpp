/*
 * Reads the list of scenes from JSON and finds scenes in it by name or by position. LoadFromFile
 * passes the text on to LoadFromText, which checks each entry and stops at the first bad one with
 * a message in error. A scene's index is its place in the "scenes" array, so reordering the file
 * changes the indexes that At and Resolve accept.
 */
#include "engine/core/scene.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/asset.h"
#include "engine/core/json_read.h"

namespace unseen {

bool SceneList::LoadFromFile(const std::string& fullPath, std::string& error) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        error = "cannot open scene list " + fullPath;
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return LoadFromText(buffer.str(), fullPath, error);
}

bool SceneList::LoadFromText(std::string_view text, const std::string& label, std::string& error) {
    nlohmann::json doc;
    std::string parseError;
    if (!ParseJsonText(text, doc, parseError)) {
        error = "scene list " + label + ": invalid JSON, " + parseError;
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = "scene list " + label + ": expected {\"scenes\": [...]}";
        return false;
    }
    std::vector<SceneInfo> list;
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const auto& e = doc["scenes"][i];
        const std::string where = "scene list " + label + ": entry " + std::to_string(i);
        SceneInfo info;
        // An entry is a plain name or an object with a name and an optional file. "menu" alone
        // gives scenes/menu.json.
        if (e.is_string()) {
            info.name = e.get<std::string>();
            info.file = "scenes/" + info.name + ".json";
        } else if (e.is_object() && e.contains("name") && e["name"].is_string()) {
            info.name = e["name"].get<std::string>();
            info.file = "scenes/" + info.name + ".json";
            if (e.contains("file")) {
                if (!e["file"].is_string()) {
                    error = where + " ('" + info.name + "'): \"file\" must be a text, not " +
                            std::string(e["file"].type_name());
                    return false;
                }
                info.file = e["file"].get<std::string>();
            }
        } else {
            error = where + " needs a name";
            return false;
        }
        // Checked for derived paths too, since a name may itself contain path parts such as "../".
        if (!StaysInsideContent(info.file)) {
            error = where + " ('" + info.name.substr(0, 80) + "'): the file '" + info.file.substr(0, 200) +
                    "' must stay inside the content folder";
            return false;
        }
        list.push_back(std::move(info));
    }
    // Replaced only after every entry has passed, so a failed load keeps the previous list.
    scenes_ = std::move(list);
    return true;
}

// With duplicate names the first entry wins, and later ones can be reached only by index.
int SceneList::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

const SceneInfo* SceneList::At(int index) const {
    if (index < 0 || index >= size()) return nullptr;
    return &scenes_[index];
}

// A name match goes before a number: a scene named "2" is found even if it stands at index 0. On
// failure the result is null and indexOut is left untouched.
const SceneInfo* SceneList::Resolve(const std::string& nameOrIndex, int* indexOut) const {
    int index = IndexOf(nameOrIndex);
    if (index < 0 && !nameOrIndex.empty()) {
        bool digits = true;
        for (char c : nameOrIndex) digits = digits && std::isdigit(static_cast<unsigned char>(c));
        // At most eight digits, so the value fits an int and stoi cannot throw for range. "007"
        // gives 7, while "-1" is not all digits and stays unresolved.
        if (digits && nameOrIndex.size() < 9) index = std::stoi(nameOrIndex);
    }
    const SceneInfo* info = At(index);
    if (info && indexOut) *indexOut = index;
    return info;
}

}  // namespace unseen
