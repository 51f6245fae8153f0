#pragma once
// The dialogue runtime: one per process. It runs one conversation at a time over a dialogue graph
// and publishes each node it reaches; its notifications are delivered synchronously inside Begin,
// Advance and SetLanguage, and a listener may end or restart the conversation from inside its call.
//
// A conversation: Begin(assign) starts at the assignment's startNodeOverride (or, at -1, the
// graph's start node) and publishes it through nodeChanged. Advance moves on: an NPC node with
// further lines publishes the same data again with currentLineIndex one higher; otherwise the
// connection is followed (a player node's choice at currentLineIndex, an NPC node's "next") and
// the next node is published with currentLineIndex 0. Action nodes met on the way (the start node
// too) are carried out and passed. Where there is no way on, `ended` is raised with the data marked
// isEnd and the conversation stays active until End.
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/signal.h"
#include "engine/dialogue/dialogue_assign.h"
#include "engine/dialogue/dialogue_graph.h"
#include "engine/dialogue/dialogue_node_data.h"

namespace unseen {

class DialogueRuntime {
public:
    static DialogueRuntime& Instance();

    // Whether a conversation is running: set by Begin once the dialogue is there (also when its
    // start node then turns out to be missing), cleared by End.
    bool isActive() const { return active_; }
    // The node last published (or the data sent with the end notification), or null.
    DialogueNodeData* currentNode() { return current_; }

    // False, with the reason logged and nothing published, when the assignment has no dialogue, a
    // conversation is still running or the start node does not exist.
    bool Begin(DialogueAssign& assign);
    // Logs an error when no conversation is running; refuses (and logs) a current line index that
    // is not one of the node's lines, keeping the node as it is.
    void Advance();
    // Clears the active flag and the current node; nothing is published.
    void End();

    // The current language by display name ("English", "Español", "Português", "Russian", "Italian",
    // "German", "Japanese", "Simplified Chinese", "Korean", "Hindi"). A running conversation's current
    // node is rebuilt in the new language, keeps its line index and is published again; then
    // languageChanged is raised. Needs localization enabled first; an unknown name is logged and
    // changes nothing.
    void SetLanguage(const std::string& displayName);
    const std::string& language() const { return language_; }
    // Off until the localization manager turns it on; SetLanguage is refused while it is off.
    void SetLocalizationEnabled(bool enabled) { localizationEnabled_ = enabled; }
    bool localizationEnabled() const { return localizationEnabled_; }

    Signal<DialogueNodeData&> nodeChanged;
    Signal<DialogueNodeData&> ended;
    Signal<> languageChanged;

    // The file and node of the current conversation ("dialogues/x.json: node 7"), for messages.
    std::string Describe() const;

    // Tests only: a fresh runtime, as a new process has (English, localization off, nothing running).
    void ResetForTests();

private:
    // Goes to node `index` (-1: no way on), carrying out action nodes until one is shown.
    void enter(int index);
    void fillNodeData(int index);
    void raiseEnded();

    bool active_ = false;
    DialogueNodeData* current_ = nullptr;
    std::string language_ = "English";
    int languageIndex_ = 0;
    bool localizationEnabled_ = false;

    DialogueNodeData data_;  // reused: a listener's reference stays valid across restarts
    std::shared_ptr<const DialogueGraph> graph_;
    Handle<DialogueAssign> assign_;
    int node_ = -1;               // index of the node published last
    int publishedLineIndex_ = 0;  // restored when an advance refuses a written index
    unsigned conversation_ = 0;   // counts begins and ends: an action may have replaced the conversation
    int entering_ = 0;            // nesting of enter(): actions restarting the conversation from within
};

}  // namespace unseen
