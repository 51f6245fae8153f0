#pragma once
// A conversation as read from content/dialogues/<name>.json (the file form is described in
// README.md, "Dialogues"): numbered nodes of three kinds joined by connections. The graph is shared
// content and never changes once loaded; everything per conversation lives in the runtime, and the
// calls of action nodes are bound per scene by the assignment that uses the graph.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/dialogue/dialogue_languages.h"

namespace unseen {

template <class T>
using PerLanguage = std::array<T, kDialogueLanguageCount>;

enum class DialogueNodeKind { Npc, Player, Action };

const char* DialogueNodeKindName(DialogueNodeKind kind);

// One line an NPC speaks, or one choice the player may pick.
struct DialogueLine {
    PerLanguage<std::string> text;
    PerLanguage<std::shared_ptr<AudioClip>> voice;  // null where the line has no voice in that language
    PerLanguage<std::string> extra;                 // "" where there is none
    int next = -1;                                  // choices: index of the node it leads to, -1 ends
};

struct DialogueNode {
    int id = 0;  // the node number writers and triggers use
    DialogueNodeKind kind = DialogueNodeKind::Npc;
    bool hasTag = false;
    PerLanguage<std::string> tag;     // the speaker's name
    std::vector<DialogueLine> lines;  // NPC: spoken in turn; player: the choices
    int next = -1;                    // NPC and action nodes: index of the node that follows, -1 ends

    // Action nodes: the operation called, checked and bound when the scene using the graph loads.
    std::string target;     // object name (or path) in that scene
    std::string component;  // component type on it
    std::string method;     // operation name
    bool hasArg = false;
    Json arg;               // none, a bool, an integer, a number or a text
};

class DialogueGraph : public Asset {
public:
    std::vector<DialogueNode> nodes;
    int start = -1;  // index of the start node

    // Index of the node with that number, or -1.
    int FindNode(int id) const;
    // "dialogues/x.json: node 7", for messages.
    std::string Describe(int index) const;
};

// Reads a dialogue document. `label` (the content path) opens every message; voice clips load
// through `assets`. On failure returns null with one message naming the file and the node.
std::shared_ptr<DialogueGraph> ParseDialogueGraph(const Json& doc, const std::string& label, AssetStore& assets,
                                                  std::string& error);
// Reads content/<relativePath>.
std::shared_ptr<DialogueGraph> LoadDialogueGraph(AssetStore& assets, const std::string& relativePath,
                                                 std::string& error);
// Lets `assets` load dialogue graphs (Load<DialogueGraph>); does nothing when it already can.
void RegisterDialogueLoader(AssetStore& assets);

}  // namespace unseen
