#pragma once
// The dialogue assignment: which conversation an object runs, and the node the next begin starts
// at. Scene files name the graph by content path, {"type": "DialogueAssign", "dialogue":
// "dialogues/caretaker.json"}; reading the scene loads the graph and checks and binds its action
// nodes to objects of that scene, so a bad graph or an action naming something the scene lacks
// refuses the scene with one message naming the dialogue file and the node.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_event.h"
#include "engine/dialogue/dialogue_graph.h"

namespace unseen {

// A graph as one scene uses it: the shared graph and its action calls bound to that scene's objects
// (parallel to graph->nodes; entries of other nodes stay empty).
struct DialogueGraphRef {
    std::shared_ptr<const DialogueGraph> graph;
    std::vector<SceneCall> actions;

    explicit operator bool() const { return graph != nullptr; }
};

// Checks every action node of `graph` against the registry (component type, operation, argument).
bool PrepareDialogueActions(const DialogueGraph& graph, const TypeRegistry& registry, AssetStore& assets,
                            std::vector<SceneCall>& out, std::string& error);
// Binds the prepared calls to the objects `findObject` returns for each action's target.
bool BindDialogueActions(const DialogueGraph& graph, std::vector<SceneCall>& calls, const TypeRegistry& registry,
                         const std::function<GameObject*(const std::string&)>& findObject, std::string& error);

template <>
struct FieldCodec<DialogueGraphRef> {
    static bool Read(DialogueGraphRef& out, const Json& v, ReadContext& ctx, std::string& error);
    static OrderedJson Write(const DialogueGraphRef& v, const TypeRegistry& reg);
};

class DialogueAssign : public Component {
public:
    DialogueGraphRef dialogue;
    // The node number the next begin starts at; -1: the dialogue's own start node. Written by whoever
    // begins a conversation; the runtime leaves it as it is.
    int startNodeOverride = -1;

    // Carries out the action of node `index`; a target that is gone is skipped with a warning.
    void RunAction(int index) const;

    static void Reflect(TypeBuilder<DialogueAssign>& b);
};

}  // namespace unseen
