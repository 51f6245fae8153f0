/*
 * Turns the JSON text of an input action document into an InputActionAsset, or into null and one
 * error message. Control runs downwards from the document to its maps, from a map to its actions
 * and then its bindings, and last to the control schemes; the first fault ends the whole read.
 * Actions must be read before bindings, because a binding finds its action by name in the map
 * being built. A map, action or scheme is filled apart and joins its parent only once it has
 * passed its checks, so a failed read drops everything built so far.
 */
#include "engine/input/action_document.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/reflection.h"

namespace unseen {

// One reader serves one document: ids_ is never cleared, so a second Read on the same reader would
// refuse the ids of the first.
class ActionDocumentReader {
public:
    // Both arguments are kept as references and must outlive the reader.
    ActionDocumentReader(const std::string& label, std::string& error) : label_(label), error_(error) {}

    std::unique_ptr<InputActionAsset> Read(const std::string& text) {
        Json doc;
        std::string parseError;
        if (!ParseJsonText(text, doc, parseError)) return fail("", "is not valid JSON, " + parseError);
        if (!doc.is_object()) return fail("", "must be a JSON object");
        // The asset is on the heap from the start because each map keeps a pointer to it; handing
        // the unique_ptr to the caller leaves that address unchanged.
        auto asset = std::make_unique<InputActionAsset>();
        asset->source_ = label_;
        if (!optionalText(doc, "name", asset->name_, "")) return nullptr;
        // A missing list is refused, but an empty one passes and gives an asset without maps.
        if (!doc.contains("maps") || !doc["maps"].is_array()) return fail("", "needs a list \"maps\"");
        for (size_t i = 0; i < doc["maps"].size(); ++i)
            if (!readMap(*asset, doc["maps"][i], i)) return nullptr;
        // The schemes may be left out altogether. A null here is refused, unlike a null text
        // member, which counts as absent.
        if (doc.contains("controlSchemes")) {
            const Json& schemes = doc["controlSchemes"];
            if (!schemes.is_array()) return fail("", "\"controlSchemes\" must be a list");
            for (size_t i = 0; i < schemes.size(); ++i)
                if (!readScheme(*asset, schemes[i], i)) return nullptr;
        }
        return asset;
    }

private:
    // Returns nullptr so that Read can report and leave in one statement. With label "a.json",
    // place "map 'Menu'" and fault "appears twice" the message is "Input actions a.json: map
    // 'Menu' appears twice"; an empty place reads "the document". ReadActionDocument recognises
    // the reader's messages by these first two words, so change both together.
    std::nullptr_t fail(const std::string& where, const std::string& what) {
        error_ = "Input actions " + label_ + ": " + (where.empty() ? "the document" : where) + " " + what;
        return nullptr;
    }
    // The same report for the methods that answer with a bool.
    bool failed(const std::string& where, const std::string& what) {
        fail(where, what);
        return false;
    }
    // A text member; absent gives the empty text, another type is an error.
    bool optionalText(const Json& o, const char* key, std::string& out, const std::string& where) {
        // Cleared before any check, so an absent or null member leaves an empty text and not what
        // the caller's string held before.
        out.clear();
        if (!o.contains(key) || o[key].is_null()) return true;
        if (!o[key].is_string()) return failed(where, std::string("has \"") + key + "\" that is not a text");
        out = o[key].get<std::string>();
        return true;
    }
    // A null member gets past the first check, is emptied by optionalText and is then reported as
    // empty, not as lacking.
    bool requiredText(const Json& o, const char* key, std::string& out, const std::string& where) {
        if (!o.contains(key)) return failed(where, std::string("lacks \"") + key + "\"");
        if (!optionalText(o, key, out, where)) return false;
        if (out.empty()) return failed(where, std::string("has an empty \"") + key + "\"");
        return true;
    }
    // Absent means false. A null is an error here, since it is not a boolean.
    bool optionalBool(const Json& o, const char* key, bool& out, const std::string& where) {
        out = false;
        if (!o.contains(key)) return true;
        if (!o[key].is_boolean()) return failed(where, std::string("has \"") + key + "\" that is not true or false");
        out = o[key].get<bool>();
        return true;
    }
    // Maps, actions and bindings share one set of ids, so a binding cannot repeat the id of an
    // action either. The comparison is exact. An empty id is not recorded, so several objects may
    // go without one.
    bool checkId(const std::string& id, const std::string& where) {
        if (id.empty()) return true;
        if (!ids_.insert(id).second) return failed(where, "reuses the id " + id);
        return true;
    }

    // Errors name the map by its index until its name is known, then by the name. The map joins
    // the asset at the very end, so the search for a duplicate name sees the earlier maps and not
    // this one.
    bool readMap(InputActionAsset& asset, const Json& m, size_t index) {
        std::string where = "map [" + std::to_string(index) + "]";
        if (!m.is_object()) return failed(where, "is not an object");
        auto map = std::make_unique<InputActionMap>();
        map->asset_ = &asset;
        if (!requiredText(m, "name", map->name_, where)) return false;
        where = "map '" + map->name_ + "'";
        if (asset.FindActionMap(map->name_)) return failed(where, "appears twice");
        if (!optionalText(m, "id", map->id_, where) || !checkId(map->id_, where)) return false;
        if (!m.contains("actions") || !m["actions"].is_array()) return failed(where, "needs a list \"actions\"");
        for (size_t i = 0; i < m["actions"].size(); ++i)
            if (!readAction(*map, m["actions"][i], i, where)) return false;
        if (!m.contains("bindings") || !m["bindings"].is_array()) return failed(where, "needs a list \"bindings\"");
        const Json& bindings = m["bindings"];
        for (size_t i = 0; i < bindings.size(); ++i)
            if (!readBinding(*map, bindings[i], i, where)) return false;
        // Parts come after their composite, so whether a composite has parts is known only when
        // all bindings are read. The check walks each action's own list: composite, part, part
        // passes, while composite followed by a plain binding, or by nothing, is refused. The
        // index in this message therefore counts within the action, whereas readBinding's counts
        // within the map's list.
        for (auto& action : map->actions_)
            for (size_t i = 0; i < action->bindings_.size(); ++i) {
                const InputBinding& b = action->bindings_[i];
                std::string bwhere = bindingPlace(where, b, i);
                if (b.isComposite && (i + 1 >= action->bindings_.size() || !action->bindings_[i + 1].isPartOfComposite))
                    return failed(bwhere, "is a composite without parts");
            }
        asset.maps_.push_back(std::move(map));
        return true;
    }

    // Adds one action to the map, still without bindings; readBinding attaches those later through
    // map.FindAction.
    bool readAction(InputActionMap& map, const Json& a, size_t index, const std::string& mapWhere) {
        std::string where = mapWhere + ", action [" + std::to_string(index) + "]";
        if (!a.is_object()) return failed(where, "is not an object");
        auto action = std::make_unique<InputAction>();
        action->map_ = &map;
        if (!requiredText(a, "name", action->name_, where)) return false;
        where = mapWhere + ", action '" + action->name_ + "'";
        if (map.FindAction(action->name_)) return failed(where, "appears twice");
        std::string type, processors, interactions;
        if (!requiredText(a, "type", type, where)) return false;
        // The spelling must match exactly: "button" is refused.
        if (type == "Value") action->type_ = InputActionType::Value;
        else if (type == "Button") action->type_ = InputActionType::Button;
        else if (type == "PassThrough") action->type_ = InputActionType::PassThrough;
        else return failed(where, "has type '" + type + "', not Value, Button or PassThrough");
        if (!optionalText(a, "id", action->id_, where) || !checkId(action->id_, where)) return false;
        if (!optionalText(a, "expectedControlType", action->expectedControlType_, where)) return false;
        if (!optionalText(a, "processors", processors, where)) return false;
        if (!optionalText(a, "interactions", interactions, where)) return false;
        // Interactions are read only to be refused, so a document that relies on them fails to
        // load instead of behaving differently without notice.
        if (!interactions.empty()) return failed(where, "has interactions '" + interactions + "', which are not supported");
        if (!optionalBool(a, "initialStateCheck", action->initialStateCheck_, where)) return false;
        std::string error;
        if (!ParseProcessors(processors, action->processors_, error)) return failed(where, error);
        // Only ownership moves into the list. The action keeps its address, which matters because
        // map.order_ stores plain pointers to actions.
        map.actions_.push_back(std::move(action));
        return true;
    }

    // Gives, for example, "map 'Menu', binding [0] '<Keyboard>/w'"; the path is left out when it
    // is empty.
    static std::string bindingPlace(const std::string& mapWhere, const InputBinding& b, size_t index) {
        std::string s = mapWhere + ", binding [" + std::to_string(index) + "]";
        if (!b.path.empty()) s += " '" + b.path + "'";
        return s;
    }

    // Appends one binding to the action it names and records its place in the map's order. That
    // action must be in the same map.
    bool readBinding(InputActionMap& map, const Json& j, size_t index, const std::string& mapWhere) {
        std::string where = mapWhere + ", binding [" + std::to_string(index) + "]";
        if (!j.is_object()) return failed(where, "is not an object");
        InputBinding b;
        if (!requiredText(j, "path", b.path, where)) return false;
        where += " '" + b.path + "'";
        // The chain stops at the first member that fails, so the error describes that one. The id
        // is checked for reuse straight after it is read.
        if (!optionalText(j, "name", b.name, where) || !optionalText(j, "id", b.id, where) || !checkId(b.id, where) ||
            !optionalText(j, "interactions", b.interactions, where) ||
            !optionalText(j, "processors", b.processors, where) || !optionalText(j, "groups", b.groups, where) ||
            !requiredText(j, "action", b.action, where) || !optionalBool(j, "isComposite", b.isComposite, where) ||
            !optionalBool(j, "isPartOfComposite", b.isPartOfComposite, where))
            return false;
        if (!b.interactions.empty()) return failed(where, "has interactions, which are not supported");
        if (b.isComposite && b.isPartOfComposite) return failed(where, "cannot be a composite and a part at once");
        InputAction* action = map.FindAction(b.action);
        if (!action) return failed(where, "names the action '" + b.action + "', which the map lacks");
        // The map's last entry must be of this action, not just the action's own last binding: a
        // composite of Move, then a binding of Jump, then a part of Move is refused. The match
        // also proves that the action already has a binding, which back() needs.
        if (b.isPartOfComposite) {
            // A part belongs to the composite right above it, of the same action.
            bool follows = !map.order_.empty() && map.order_.back().first == action &&
                           (action->bindings_.back().isComposite || action->bindings_.back().isPartOfComposite);
            if (!follows) return failed(where, "is a composite part without its composite above it");
        }
        // Bindings and states grow together so that one index serves both. The binding has to be
        // in the list before prepareBinding, which is given its index. If that fails, the added
        // entry goes away with the map, which readMap has not yet handed to the asset.
        action->bindings_.push_back(b);
        action->states_.emplace_back();
        std::string error;
        if (!action->prepareBinding(action->bindings_.size() - 1, error)) return failed(where, error);
        map.order_.emplace_back(action, action->bindings_.size() - 1);
        return true;
    }

    // Reads one control scheme; its device list may be absent, but if present it must be a list.
    bool readScheme(InputActionAsset& asset, const Json& s, size_t index) {
        std::string where = "control scheme [" + std::to_string(index) + "]";
        if (!s.is_object()) return failed(where, "is not an object");
        InputControlScheme scheme;
        if (!requiredText(s, "name", scheme.name, where)) return false;
        where = "control scheme '" + scheme.name + "'";
        if (!optionalText(s, "bindingGroup", scheme.bindingGroup, where)) return false;
        // An absent, null or empty group falls back to the scheme's name, so a scheme "Gamepad"
        // without one gets the group "Gamepad".
        if (scheme.bindingGroup.empty()) scheme.bindingGroup = scheme.name;
        if (s.contains("devices")) {
            if (!s["devices"].is_array()) return failed(where, "has \"devices\" that is not a list");
            for (size_t i = 0; i < s["devices"].size(); ++i) {
                const Json& d = s["devices"][i];
                std::string dwhere = where + ", device [" + std::to_string(i) + "]";
                if (!d.is_object()) return failed(dwhere, "is not an object");
                InputDeviceRequirement r;
                if (!requiredText(d, "devicePath", r.devicePath, dwhere) ||
                    !optionalBool(d, "isOptional", r.isOptional, dwhere) || !optionalBool(d, "isOR", r.isOR, dwhere))
                    return false;
                // Three characters are the two brackets and at least one between them: "<Gamepad>"
                // passes, while "<>" and "<Gamepad>/select" do not.
                if (r.devicePath.size() < 3 || r.devicePath.front() != '<' || r.devicePath.back() != '>')
                    return failed(dwhere, "has devicePath '" + r.devicePath + "', not <Layout>");
                scheme.devices.push_back(std::move(r));
            }
        }
        if (asset.FindControlScheme(scheme.name)) return failed(where, "appears twice");
        asset.schemes_.push_back(std::move(scheme));
        return true;
    }

    const std::string& label_;
    std::string& error_;
    // The non-empty ids met so far in the whole document.
    std::set<std::string> ids_;
};

std::unique_ptr<InputActionAsset> ReadActionDocument(const std::string& text, const std::string& label,
                                                     std::string& error) {
    std::unique_ptr<InputActionAsset> asset;
    // The asset is assigned only if Read returns, so an exception on the way leaves it null. A
    // message that does not already start with the reader's own words gets the prefix and label
    // here; fail's messages have them and are left alone.
    if (!CatchingJsonErrors(error, [&] { return (asset = ActionDocumentReader(label, error).Read(text)) != nullptr; }) &&
        error.find("Input actions") != 0)
        error = "Input actions " + label + ": " + error;
    return asset;
}

// The path doubles as the label, so errors name the file.
std::unique_ptr<InputActionAsset> ReadActionDocumentFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Input actions " + path + ": cannot open the file";
        return nullptr;
    }
    std::stringstream buffer;
    // An empty file inserts nothing and only sets the buffer's fail state, which str() ignores;
    // the reader then gets an empty text.
    buffer << in.rdbuf();
    return ReadActionDocument(buffer.str(), path, error);
}

}  // namespace unseen
