/*
 * Ties dialogue action nodes to engine calls in two stages. While a scene is read, the codec loads
 * the graph and prepares one call per action node, checking operation and argument against the
 * registry; a fixup it queues later binds those calls to scene objects. The calls sit in a vector
 * parallel to the graph's nodes, so RunAction finds a call by node index. The first failure in
 * either stage stops the work with a message naming the node.
 */
#include "engine/dialogue/dialogue_assign.h"

#include "engine/core/world.h"

namespace unseen {

namespace {

// These are the kinds a node's "arg" can express, since the graph reader admits just a bool, a
// number or a text; None stands for a node without one.
bool ArgKindAllowed(ArgKind kind) {
    return kind == ArgKind::None || kind == ArgKind::Bool || kind == ArgKind::Int || kind == ArgKind::Float ||
           kind == ArgKind::Text;
}

}  // namespace

bool PrepareDialogueActions(const DialogueGraph& graph, const TypeRegistry& registry, AssetStore& assets,
                            std::vector<SceneCall>& out, std::string& error) {
    out.clear();
    // One slot per node, not per action, keeps node index and call index equal; clearing first
    // drops calls left from an earlier use of the vector.
    out.resize(graph.nodes.size());
    for (size_t i = 0; i < graph.nodes.size(); ++i) {
        const DialogueNode& node = graph.nodes[i];
        if (node.kind != DialogueNodeKind::Action) continue;
        const std::string where = graph.Describe(static_cast<int>(i)) + ": ";
        std::string err;
        if (!PrepareCall(registry, assets, node.target, node.component, node.method, nullptr, out[i], err)) {
            error = where + err;
            return false;
        }
        const MethodInfo& m = *out[i].method;
        const std::string op = node.component + "." + node.method;
        if (!ArgKindAllowed(m.arg)) {
            error = where + op + " takes " + ArgKindName(m.arg) +
                    "; dialogue actions pass none, a bool, an integer, a number or a text";
            return false;
        }
        if (m.arg != ArgKind::None && !node.hasArg) {
            error = where + op + " takes " + ArgKindName(m.arg) + ", and the node has no \"arg\"";
            return false;
        }
        if (m.arg == ArgKind::None && node.hasArg) {
            error = where + op + " takes no argument, and the node has an \"arg\"";
            return false;
        }
        // Past the two checks above, an argument is present exactly when the operation takes one,
        // so this converts it to the declared kind and stores it in the call.
        if (node.hasArg && !ArgFromJson(node.arg, m, nullptr, &assets, out[i].arg, err)) {
            error = where + err;
            return false;
        }
    }
    return true;
}

bool BindDialogueActions(const DialogueGraph& graph, std::vector<SceneCall>& calls, const TypeRegistry& registry,
                         const std::function<GameObject*(const std::string&)>& findObject, std::string& error) {
    for (size_t i = 0; i < graph.nodes.size() && i < calls.size(); ++i) {
        const DialogueNode& node = graph.nodes[i];
        if (node.kind != DialogueNodeKind::Action) continue;
        GameObject* object = findObject(node.target);
        std::string err;
        // A missing object is an error only for calls that need one; the others go on to BindCall
        // with null.
        if (!object && CallNeedsObject(calls[i])) {
            error = graph.Describe(static_cast<int>(i)) + ": no object named '" + node.target + "' in the scene";
            return false;
        }
        if (!BindCall(calls[i], object, registry, err)) {
            error = graph.Describe(static_cast<int>(i)) + ": " + err;
            return false;
        }
    }
    return true;
}

bool FieldCodec<DialogueGraphRef>::Read(DialogueGraphRef& out, const Json& v, ReadContext& ctx, std::string& error) {
    out = DialogueGraphRef();
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return true;
    if (!v.is_string()) {
        error = "expected the content path of a dialogue, got " + std::string(JsonTypeName(v));
        return false;
    }
    // Loading a graph needs nothing but the store, so worlds without the dialogue module's servers
    // still read scenes that use dialogues.
    RegisterDialogueLoader(ctx.assets);
    auto graph = ctx.assets.Load<DialogueGraph>(v.get<std::string>(), error);
    if (!graph) return false;
    if (!PrepareDialogueActions(*graph, ctx.registry, ctx.assets, out.actions, error)) return false;
    // Set only after the actions pass, so a refused graph leaves the reference testing false.
    out.graph = graph;
    // The fixup keeps this address and the context's, so both must stay in place until the fixups
    // have run.
    DialogueGraphRef* slot = &out;
    ctx.fixups.push_back([slot, &ctx](std::string& err) {
        auto find = [&ctx](const std::string& target) -> GameObject* {
            if (GameObject* o = ctx.resolveObject(target)) return o;
            // The lookup by name is a fallback for bare names: "Door" may be found this way, while
            // "House/Door" must resolve as a path above.
            return ctx.findObjectNamed && target.find('/') == std::string::npos ? ctx.findObjectNamed(target) : nullptr;
        };
        return BindDialogueActions(*slot->graph, slot->actions, ctx.registry, find, err);
    });
    return true;
}

OrderedJson FieldCodec<DialogueGraphRef>::Write(const DialogueGraphRef& v, const TypeRegistry&) {
    // Null stands for no dialogue, and Read accepts it as such.
    return v.graph ? OrderedJson(v.graph->path()) : OrderedJson(nullptr);
}

void DialogueAssign::RunAction(int index) const {
    if (!dialogue || index < 0 || index >= static_cast<int>(dialogue.actions.size())) return;
    dialogue.actions[index].Invoke();  // a target that is gone is skipped with a warning naming the call
}

void DialogueAssign::Reflect(TypeBuilder<DialogueAssign>& b) {
    b.field("dialogue", &DialogueAssign::dialogue).field("startNodeOverride", &DialogueAssign::startNodeOverride);
}

}  // namespace unseen
