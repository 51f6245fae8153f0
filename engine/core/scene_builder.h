#pragma once
// Reads scene and template files into objects that take no part in the world yet. Either the whole
// file is built, or nothing is: a bad file is refused with one message naming the file, the object
// and the field, and the scene already loaded stays as it is.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/reflection.h"

namespace unseen {

class World;
class GameObject;

class SceneBuilder {
public:
    explicit SceneBuilder(World& world);

    // `file` is content-relative ("scenes/title.json").
    bool BuildScene(const std::string& file, std::vector<std::unique_ptr<GameObject>>& built,
                    std::vector<GameObject*>& roots, std::string& error);
    // content/templates/<name>.json: {"object": {...}}; one root.
    bool BuildTemplate(const std::string& name, std::vector<std::unique_ptr<GameObject>>& built,
                       std::vector<GameObject*>& roots, std::string& error);
    // From an already parsed document (tests). Names resolve as in a scene file: its own objects and
    // the objects kept across loads.
    bool BuildFromJson(const Json& doc, const std::string& fileLabel, std::vector<std::unique_ptr<GameObject>>& built,
                       std::vector<GameObject*>& roots, std::string& error);
    // From the text of a scene file held in memory, read as BuildScene reads the file.
    bool BuildFromText(std::string_view text, const std::string& fileLabel,
                       std::vector<std::unique_ptr<GameObject>>& built, std::vector<GameObject*>& roots,
                       std::string& error);

private:
    bool buildFromJson(const Json& doc, const std::string& fileLabel, std::vector<std::unique_ptr<GameObject>>& built,
                       std::vector<GameObject*>& roots, std::string& error);
    bool buildTemplate(const std::string& name, std::vector<std::unique_ptr<GameObject>>& built,
                       std::vector<GameObject*>& roots, std::string& error);
    bool guarded(const std::string& fileLabel, std::vector<std::unique_ptr<GameObject>>& built,
                 std::vector<GameObject*>& roots, std::string& error, const std::function<bool()>& build);
    bool readFile(const std::string& file, Json& doc, std::string& error);
    // Objects are known by a hash of their path, made from their parent's as the tree is read, so no
    // object's full path is ever spelled out: a long name high in the tree costs its length once,
    // not once per object below it. Paths appear in messages only, made when one is needed.
    GameObject* buildObject(const Json& entry, GameObject* parent, uint64_t parentPathHash, int depth, std::string& error);
    bool applyObjectKeys(GameObject& o, const Json& entry, std::string& error);
    bool buildComponents(GameObject& o, const Json& list, std::string& error);
    bool resolveAll(std::string& error);
    GameObject* findBuiltByPath(std::string_view path) const;
    std::string objectPlace(const GameObject& o) const;  // "<file>: object '<path>'"

    struct FixupOrigin {
        const GameObject* object;
        std::string typeName;
        std::string field;
    };

    World& world_;
    ReadContext ctx_;
    std::string file_;
    bool joinsActiveScene_ = false;  // a template: names may also be found in the active scene
    std::vector<std::unique_ptr<GameObject>>* built_ = nullptr;
    std::vector<GameObject*> roots_;
    std::unordered_map<uint64_t, std::vector<GameObject*>> byPathHash_;  // in the order they were read
    std::vector<FixupOrigin> fixupOrigins_;  // parallel to ctx_.fixups
};

}  // namespace unseen
