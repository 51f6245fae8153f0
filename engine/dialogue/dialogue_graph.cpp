/*
 * Turns a JSON dialogue document into a graph whose connections are vector indices. Parsing takes
 * two passes: the first reads each node and keeps its "next" values as node numbers, the second
 * swaps those numbers for indices, so a node may point to one written later in the file. After
 * that the start node is looked up and endless chains of action nodes are refused. The first
 * problem ends the parse with one message that leads with the file. The loader at the end plugs
 * this into the asset store.
 */
#include "engine/dialogue/dialogue_graph.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace unseen {

namespace {

// Where a message points: the file, then the node, then the line.
struct Where {
    // Held by reference, so the file name must outlive this object; node and line are owned, which
    // lets a copy be narrowed to one line without changing the original.
    const std::string& file;
    std::string node;  // "node 7" (or "node [3]" before its number is known)
    std::string line;  // "line [0]", "choice [2]" or empty

    // Joins just the parts that are set: file "dialogues/a.json", node "node 7" and line "choice
    // [2]" give "dialogues/a.json: node 7: choice [2]: " and then the message.
    std::string operator()(const std::string& message) const {
        std::string out = file;
        if (!node.empty()) out += ": " + node;
        if (!line.empty()) out += ": " + line;
        return out + ": " + message;
    }
};

// Expects an object and stops at the first key outside the list, handing it back in `unknown`.
// Refusing strange keys turns a misspelled optional key into an error instead of a silently
// ignored setting.
bool OnlyKeys(const Json& object, std::initializer_list<const char*> allowed, std::string& unknown) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char* k : allowed) known = known || it.key() == k;
        if (!known) {
            unknown = it.key();
            return false;
        }
    }
    return true;
}

// A text written once for every language, or an object keyed by display name. With `requireAll`
// the object form must name all ten languages; otherwise missing ones stay empty.
bool ReadPerLanguage(const Json& v, const char* key, bool requireAll, PerLanguage<std::string>& out,
                     std::string& error) {
    if (v.is_string()) {
        // One text fills all ten slots, so this form satisfies `requireAll` without further
        // checks.
        out.fill(v.get<std::string>());
        return true;
    }
    if (!v.is_object()) {
        error = std::string("\"") + key + "\" must be a text or an object of texts by language, got " +
                std::string(JsonTypeName(v));
        return false;
    }
    // Emptied first so that a language the object leaves out reads as "" and not as whatever the
    // caller's array held.
    for (auto& t : out) t.clear();
    for (auto it = v.begin(); it != v.end(); ++it) {
        int lang = DialogueLanguageIndex(it.key());
        if (lang < 0) {
            error = std::string("\"") + key + "\": unknown language '" + it.key() + "' (languages are written " +
                    "by display name: \"English\", \"Español\", ...)";
            return false;
        }
        if (!it.value().is_string()) {
            error = std::string("\"") + key + "\": \"" + it.key() + "\" must be a text";
            return false;
        }
        out[lang] = it.value().get<std::string>();
    }
    // Tests that the key is present, not that its text is filled: "Hindi": "" passes.
    if (requireAll)
        for (int i = 0; i < kDialogueLanguageCount; ++i)
            if (!v.contains(std::string(kDialogueLanguages[i]))) {
                error = std::string("\"") + key + "\" has no \"" + std::string(kDialogueLanguages[i]) + "\"";
                return false;
            }
    return true;
}

// Reads a connection as a node number, not yet an index. An absent or null "next" gives -1, which
// ends the conversation there.
bool ReadNext(const Json& owner, int& nextId, std::string& error) {
    nextId = -1;
    if (!owner.contains("next") || owner["next"].is_null()) return true;
    const Json& v = owner["next"];
    // The range is checked in 64 bits before narrowing to int. Otherwise a number such as
    // 3000000000 could turn negative and pass for "no next".
    if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > INT32_MAX) {
        error = "\"next\" must be a node number (0 or more), got " + std::string(JsonTypeName(v));
        return false;
    }
    nextId = v.get<int>();
    return true;
}

// Lines and choices; `nextIds` collects the choices' connections (resolved once every node exists).
bool ReadLine(const Json& v, bool isChoice, AssetStore& assets, DialogueLine& out, int& nextId, const Where& where,
              std::string& error) {
    if (!v.is_object()) {
        error = where("expected an object with \"text\"");
        return false;
    }
    std::string unknown, err;
    // Only a choice may carry its own "next"; the lines of an NPC node are spoken in turn and
    // leave through the node's connection.
    if (!(isChoice ? OnlyKeys(v, {"text", "voice", "extra", "next", "notes"}, unknown)
                   : OnlyKeys(v, {"text", "voice", "extra", "notes"}, unknown))) {
        error = where("unknown key '" + unknown + "'" + (unknown == "next" ? " (an NPC node's lines share the node's \"next\")" : ""));
        return false;
    }
    if (!v.contains("text")) {
        error = where("needs a \"text\" with every language");
        return false;
    }
    // The shared reader would accept a single text for every language; this check rules that
    // shorthand out for spoken lines, while "extra", "voice" and "tag" may still use it.
    if (!v["text"].is_object()) {
        error = where("\"text\" must be an object with the line in every language");
        return false;
    }
    if (!ReadPerLanguage(v["text"], "text", true, out.text, err)) {
        error = where(err);
        return false;
    }
    // Optional, and languages it leaves out stay "", as they do for "voice" below.
    if (v.contains("extra") && !ReadPerLanguage(v["extra"], "extra", false, out.extra, err)) {
        error = where(err);
        return false;
    }
    if (v.contains("voice")) {
        PerLanguage<std::string> paths;
        if (!ReadPerLanguage(v["voice"], "voice", false, paths, err)) {
            error = where(err);
            return false;
        }
        for (int i = 0; i < kDialogueLanguageCount; ++i) {
            // No path for a language leaves its clip null, meaning no voice there. A path that is
            // given must load, or the whole dialogue is refused.
            if (paths[i].empty()) continue;
            out.voice[i] = assets.Load<AudioClip>(paths[i], err);
            if (!out.voice[i]) {
                error = where("\"voice\": " + err);
                return false;
            }
        }
    }
    // NPC lines keep this -1, so the caller's list stays parallel to the lines for both kinds of
    // node.
    nextId = -1;
    if (isChoice && !ReadNext(v, nextId, err)) {
        error = where(err);
        return false;
    }
    return true;
}

// Fills one node and hands its connections back as node numbers: `nextId` for NPC and action
// nodes, `lineNextIds` for the choices of a player node. The caller resolves them once all nodes
// are read.
bool ReadNode(const Json& v, size_t position, AssetStore& assets, const std::string& file, DialogueNode& node,
              int& nextId, std::vector<int>& lineNextIds, std::string& error) {
    // Until the id has been read, messages can only point by place in the list, such as "node
    // [3]"; after that they use the number writers know.
    Where where{file, "node [" + std::to_string(position) + "]", ""};
    if (!v.is_object()) {
        error = where("expected an object");
        return false;
    }
    // Ids are never negative, which leaves -1 free to mean "no node" throughout.
    if (!v.contains("id") || !v["id"].is_number_integer() || v["id"].get<long long>() < 0 ||
        v["id"].get<long long>() > INT32_MAX) {
        error = where("needs an \"id\": its node number, 0 or more");
        return false;
    }
    node.id = v["id"].get<int>();
    where.node = "node " + std::to_string(node.id);
    if (!v.contains("type") || !v["type"].is_string()) {
        error = where("needs a \"type\": \"npc\", \"player\" or \"action\"");
        return false;
    }
    const std::string type = v["type"].get<std::string>();
    std::string unknown, err;
    if (type == "npc" || type == "player") {
        const bool player = type == "player";
        node.kind = player ? DialogueNodeKind::Player : DialogueNodeKind::Npc;
        const char* listKey = player ? "choices" : "lines";
        // The allowed keys differ by kind: a player node has no "next" of its own because each
        // choice leads somewhere, and the message says so when that is the mistake.
        if (!(player ? OnlyKeys(v, {"id", "type", "tag", "choices", "notes"}, unknown)
                     : OnlyKeys(v, {"id", "type", "tag", "lines", "next", "notes"}, unknown))) {
            error = where("unknown key '" + unknown + "'" +
                          (player && unknown == "next" ? " (each choice has its own \"next\")" : ""));
            return false;
        }
        // A null tag counts as no tag. As an object it must name every language; a single text
        // serves them all.
        if (v.contains("tag") && !v["tag"].is_null()) {
            if (!ReadPerLanguage(v["tag"], "tag", true, node.tag, err)) {
                error = where(err);
                return false;
            }
            node.hasTag = true;
        }
        // An empty list is refused, so an entered NPC or player node has at least one line or
        // choice to show.
        if (!v.contains(listKey) || !v[listKey].is_array() || v[listKey].empty()) {
            error = where(std::string("needs a list of \"") + listKey + "\", at least one");
            return false;
        }
        const Json& list = v[listKey];
        // Both lists are sized up front, so entry i of each belongs to the same line or choice.
        node.lines.resize(list.size());
        lineNextIds.assign(list.size(), -1);
        for (size_t i = 0; i < list.size(); ++i) {
            Where lineWhere = where;
            lineWhere.line = std::string(player ? "choice [" : "line [") + std::to_string(i) + "]";
            if (!ReadLine(list[i], player, assets, node.lines[i], lineNextIds[i], lineWhere, error)) return false;
        }
        if (!player && !ReadNext(v, nextId, err)) {
            error = where(err);
            return false;
        }
        return true;
    }
    if (type == "action") {
        node.kind = DialogueNodeKind::Action;
        if (!OnlyKeys(v, {"id", "type", "target", "component", "method", "arg", "next", "notes"}, unknown)) {
            error = where("unknown key '" + unknown + "'");
            return false;
        }
        // All three texts are needed to find the operation. Whether the component and method exist
        // is not checked here but when a scene prepares its calls.
        for (const char* key : {"target", "component", "method"})
            if (!v.contains(key) || !v[key].is_string() || v[key].get<std::string>().empty()) {
                error = where(std::string("an action needs a \"") + key + "\" text");
                return false;
            }
        node.target = v["target"].get<std::string>();
        node.component = v["component"].get<std::string>();
        node.method = v["method"].get<std::string>();
        // Presence alone counts, so "arg": null is refused by the type check below; an operation
        // without an argument needs the key left out.
        node.hasArg = v.contains("arg");
        if (node.hasArg) {
            node.arg = v["arg"];
            if (!node.arg.is_boolean() && !node.arg.is_number() && !node.arg.is_string()) {
                error = where("\"arg\" must be a bool, a number or a text, got " + std::string(JsonTypeName(node.arg)));
                return false;
            }
        }
        if (!ReadNext(v, nextId, err)) {
            error = where(err);
            return false;
        }
        return true;
    }
    error = where("unknown \"type\" '" + type + "' (\"npc\", \"player\" or \"action\")");
    return false;
}

}  // namespace

const char* DialogueNodeKindName(DialogueNodeKind kind) {
    switch (kind) {
        case DialogueNodeKind::Npc: return "npc";
        case DialogueNodeKind::Player: return "player";
        case DialogueNodeKind::Action: return "action";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

// Maps a node number to its place in `nodes`. Numbers are unique in a parsed graph, so the first
// match is the only one.
int DialogueGraph::FindNode(int id) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].id == id) return static_cast<int>(i);
    return -1;
}

// Takes an index but prints the node's number: if the node at index 2 has id 7, the text ends in
// "node 7". An index outside the list, such as -1, gives just the file.
std::string DialogueGraph::Describe(int index) const {
    std::string where = path().empty() ? std::string("dialogue") : path();
    if (index >= 0 && index < static_cast<int>(nodes.size())) where += ": node " + std::to_string(nodes[index].id);
    return where;
}

// Returns the finished graph or null, never a partly read one.
std::shared_ptr<DialogueGraph> ParseDialogueGraph(const Json& doc, const std::string& label, AssetStore& assets,
                                                  std::string& error) {
    auto graph = std::make_shared<DialogueGraph>();
    // Set before anything else so the graph can name its file in later messages.
    graph->setPath(label);
    std::string unknown;
    if (!doc.is_object()) {
        error = label + ": expected an object with \"start\" and \"nodes\"";
        return nullptr;
    }
    if (!OnlyKeys(doc, {"start", "nodes", "notes"}, unknown)) {
        error = label + ": unknown key '" + unknown + "'";
        return nullptr;
    }
    if (!doc.contains("nodes") || !doc["nodes"].is_array() || doc["nodes"].empty()) {
        error = label + ": needs a list of \"nodes\", at least one";
        return nullptr;
    }
    if (!doc.contains("start") || !doc["start"].is_number_integer()) {
        error = label + ": needs a \"start\": the number of the node the conversation begins at";
        return nullptr;
    }

    const Json& list = doc["nodes"];
    graph->nodes.resize(list.size());
    // These two hold node numbers during the first pass, parallel to the nodes; the indices go
    // into the nodes themselves in the second.
    std::vector<int> nodeNext(list.size(), -1);
    std::vector<std::vector<int>> lineNext(list.size());
    std::unordered_map<int, int> byId;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!ReadNode(list[i], i, assets, label, graph->nodes[i], nodeNext[i], lineNext[i], error)) return nullptr;
        // The insert fails when the number is already in the map, which is how duplicates are
        // found. Without this check a connection to that number would be ambiguous.
        if (!byId.emplace(graph->nodes[i].id, static_cast<int>(i)).second) {
            error = label + ": node " + std::to_string(graph->nodes[i].id) + ": the node number is used twice";
            return nullptr;
        }
    }

    // Connections, now that every node exists.
    auto resolve = [&](int id, int& index, size_t node, const std::string& from) {
        // No connection: the target keeps its default of -1, which the runtime reads as the end.
        if (id < 0) return true;
        auto it = byId.find(id);
        if (it == byId.end()) {
            error = label + ": node " + std::to_string(graph->nodes[node].id) + from + ": \"next\" names node " +
                    std::to_string(id) + ", which does not exist";
            return false;
        }
        // With nodes numbered 10 and 20 in that order, a "next" of 20 becomes index 1.
        index = it->second;
        return true;
    };
    // Runs only after the map is complete, so forward and backward connections resolve alike. Node
    // connections are resolved for all kinds; a player node's is -1 and passes through.
    for (size_t i = 0; i < list.size(); ++i) {
        DialogueNode& node = graph->nodes[i];
        if (!resolve(nodeNext[i], node.next, i, "")) return nullptr;
        if (node.kind == DialogueNodeKind::Player)
            for (size_t k = 0; k < node.lines.size(); ++k)
                if (!resolve(lineNext[i][k], node.lines[k].next, i, ": choice [" + std::to_string(k) + "]"))
                    return nullptr;
    }

    int startId = -1;
    JsonToInt(doc["start"], startId);  // one beyond int's range names no node
    // Stored as an index. As ids are 0 or more, a start left at -1 matches nothing and is refused
    // below.
    graph->start = graph->FindNode(startId);
    if (graph->start < 0) {
        error = label + ": the start node " + std::to_string(startId) + " does not exist";
        return nullptr;
    }

    // Action nodes are carried out one after another with nothing shown between them: a chain of
    // them that comes back to itself would never stop.
    for (size_t i = 0; i < graph->nodes.size(); ++i) {
        int at = static_cast<int>(i);
        // Follows the chain from each node until it ends or meets a node with lines. A chain
        // without a loop visits each node at most once, so more steps than nodes proves a loop:
        // two actions pointing at each other pass at steps 0, 1 and 2 and are refused at step 3.
        for (size_t steps = 0; at >= 0 && graph->nodes[at].kind == DialogueNodeKind::Action; ++steps) {
            if (steps > graph->nodes.size()) {
                error = label + ": node " + std::to_string(graph->nodes[i].id) +
                        ": action nodes lead back to it with no line or choice between";
                return nullptr;
            }
            at = graph->nodes[at].next;
        }
    }
    return graph;
}

// Turns the content path into a full path, reads the JSON and parses it, with the content path as
// the label.
std::shared_ptr<DialogueGraph> LoadDialogueGraph(AssetStore& assets, const std::string& relativePath,
                                                 std::string& error) {
    std::string full;
    if (!assets.contentPath(relativePath, full, error)) return nullptr;
    Json doc;
    if (!ReadJsonFile(full, doc, error)) {
        error = relativePath + ": " + error;
        return nullptr;
    }
    std::shared_ptr<DialogueGraph> graph;
    // Parser messages already open with the path, so it is added only where it is not in front,
    // which avoids naming the file twice.
    if (!CatchingJsonErrors(error, [&] { return (graph = ParseDialogueGraph(doc, relativePath, assets, error)) != nullptr; }) &&
        error.find(relativePath) != 0)
        error = relativePath + ": " + error;
    return graph;
}

void RegisterDialogueLoader(AssetStore& assets) {
    // Makes repeated calls harmless, which matters because each scene field that names a dialogue
    // calls this too.
    if (assets.HasLoader(typeid(DialogueGraph))) return;
    // The loader keeps this pointer, so the store must stay at its address for as long as the
    // loader can be called.
    AssetStore* store = &assets;
    assets.RegisterLoader<DialogueGraph>([store](const std::string& fullPath, std::string& error) {
        // The store hands over the full path; messages name the content path writers know.
        std::string relative = fullPath;
        const std::string& root = store->contentRoot();
        // With the root "/game/content", "/game/content/dialogues/x.json" becomes
        // "dialogues/x.json". A path that does not start with the root is passed on whole.
        if (!root.empty() && relative.rfind(root, 0) == 0) {
            relative.erase(0, root.size());
            while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
        }
        return LoadDialogueGraph(*store, relative, error);
    });
}

}  // namespace unseen
