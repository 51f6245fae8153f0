#pragma once
// The dialogue runtime: one per process. It runs one conversation at a time over a dialogue graph
// and publishes each node it reaches; its notifications are delivered synchronously inside Begin,
// Advance and SetLanguage.
//
// (Interface first, so that the systems reading the active flag can be built against it; the
// dialogue module fills in the graph, the nodes and the assignment component.)
#include <string>

#include "engine/core/signal.h"

namespace unseen {

class DialogueAssign;
struct DialogueNodeData;

class DialogueRuntime {
public:
    static DialogueRuntime& Instance();

    // Whether a conversation is running: set by Begin, cleared by End.
    bool isActive() const { return active_; }
    // The node last published, or null.
    DialogueNodeData* currentNode() { return current_; }

    bool Begin(DialogueAssign& assign);
    void Advance();
    void End();

    // The current language by display name ("English", "Español", "Português", "Russian", "Italian",
    // "German", "Japanese", "Simplified Chinese", "Korean", "Hindi"); a running conversation's current
    // node is published again in the new language.
    void SetLanguage(const std::string& displayName);
    const std::string& language() const { return language_; }

    Signal<DialogueNodeData&> nodeChanged;
    Signal<DialogueNodeData&> ended;
    Signal<> languageChanged;

private:
    bool active_ = false;
    DialogueNodeData* current_ = nullptr;
    std::string language_ = "English";
};

}  // namespace unseen
