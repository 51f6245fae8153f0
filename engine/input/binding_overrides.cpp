/*
 * Writes the path overrides of an action asset as JSON text and applies such text to an asset
 * again, matching entries by action path and binding id. Loading judges each entry by itself, so a
 * bad one costs a warning and not the rest. It adds to the overrides already set; call
 * RemoveAllBindingPathOverrides first to start from the document's paths.
 */
#include "engine/input/binding_overrides.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace unseen {

namespace {
std::string ActionPath(const InputAction& a) { return a.actionMap().name() + "/" + a.name(); }
}  // namespace

// An override equal to the document's path is left out, so such a binding follows the document if
// its path changes later.
std::string SaveBindingOverridesAsJson(const InputActionAsset& asset) {
    nlohmann::json list = nlohmann::json::array();
    for (InputAction* a : asset.allActions())
        for (const InputBinding& b : a->bindings())
            if (b.overridePath && *b.overridePath != b.path)
                list.push_back({{"action", ActionPath(*a)}, {"id", b.id}, {"path", *b.overridePath}});
    return nlohmann::json{{"bindings", list}}.dump();
}

int LoadBindingOverridesFromJson(InputActionAsset& asset, std::string_view json, std::string_view source) {
    // With exceptions turned off, malformed text gives a discarded value, which the next check
    // catches.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("bindings") || !doc["bindings"].is_array()) {
        Log::Warning(std::string(source) + ": the key bindings are not a {\"bindings\": [...]} object; the defaults stand");
        return 0;
    }
    int applied = 0;
    const auto& list = doc["bindings"];
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        std::string where = std::string(source) + ": key binding " + std::to_string(i);
        // The object test must come first, because value() throws on anything else. A missing
        // member reads as null and so fails the text test.
        if (!e.is_object() || !e.value("action", nlohmann::json()).is_string() || !e.value("id", nlohmann::json()).is_string() ||
            !e.value("path", nlohmann::json()).is_string()) {
            Log::Warning(where + " needs the texts \"action\", \"id\" and \"path\"; skipped");
            continue;
        }
        std::string actionName = e["action"], id = e["id"], path = e["path"];
        InputAction* action = asset.FindAction(actionName);
        // Stays -1 for an unknown action as well as an unknown id, so one warning covers both.
        int index = -1;
        if (action)
            for (size_t k = 0; k < action->bindings().size(); ++k)
                if (action->bindings()[k].id == id) index = static_cast<int>(k);
        if (index < 0) {
            Log::Warning(where + " names no binding " + id + " of " + actionName + "; skipped");
            continue;
        }
        const InputBinding& b = action->bindings()[index];
        // Only a control of the same kind of device: a stored gamepad button never lands on a key.
        if (b.isComposite || PathLayout(path).empty() || PathLayout(path) != PathLayout(b.path)) {
            Log::Warning(where + ": '" + path + "' cannot replace " + b.path + "; skipped");
            continue;
        }
        InputBindingOverride o;
        o.overridePath = path;
        // Counted only when the action accepts the path.
        if (action->ApplyBindingOverride(index, o)) ++applied;
    }
    return applied;
}

void RemoveAllBindingPathOverrides(InputActionAsset& asset) {
    for (InputAction* a : asset.allActions())
        for (size_t k = 0; k < a->bindings().size(); ++k)
            if (a->bindings()[k].overridePath) a->RemoveBindingPathOverride(static_cast<int>(k));
}

// In "<Keyboard>/e" the '>' is at 9, so the 8 characters from 1 on give "Keyboard". "<>/e" has it
// at 1 and gives empty. Letter case is kept, and the loader compares it exactly.
std::string PathLayout(std::string_view path) {
    if (path.size() < 3 || path.front() != '<') return {};
    size_t end = path.find('>');
    if (end == std::string_view::npos || end < 2) return {};
    return std::string(path.substr(1, end - 1));
}

}  // namespace unseen
