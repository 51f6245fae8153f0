/*
 * Runs one conversation at a time and publishes its current node through a single shared data
 * object. Begin picks the start, enter carries out action nodes until it meets one with lines or
 * runs out, and Advance steps through lines or follows the chosen connection. Running out raises
 * the end notification but leaves the conversation active, so End must be called before another
 * Begin is accepted. Actions and listeners can call back in, which the conversation counter and
 * the nesting depth account for.
 */
#include "engine/dialogue/dialogue_runtime.h"

#include "engine/core/log.h"

namespace unseen {

namespace {
// Actions that restart the conversation at a node that restarts it again never show anything;
// this deep, it is a loop in the content.
constexpr int kMaxRestartNesting = 16;
}  // namespace

DialogueRuntime& DialogueRuntime::Instance() {
    static DialogueRuntime runtime;
    return runtime;
}

std::string DialogueRuntime::Describe() const {
    if (!graph_) return "no dialogue";
    return graph_->Describe(node_);
}

bool DialogueRuntime::Begin(DialogueAssign& assign) {
    const std::string owner = assign.gameObject().path();
    if (active_) {
        Log::Error("Dialogue: cannot begin the dialogue of '" + owner + "': a conversation is still running (" +
                   Describe() + ")");
        return false;
    }
    if (!assign.dialogue) {
        Log::Error("Dialogue: the DialogueAssign on '" + owner + "' has no dialogue");
        return false;
    }
    // A new number per conversation lets an enter call further up the stack notice that its own
    // has been replaced.
    ++conversation_;
    active_ = true;
    graph_ = assign.dialogue.graph;
    // The handle can come back empty once the component is gone, while the shared graph pointer
    // keeps the nodes alive regardless.
    assign_ = Handle<DialogueAssign>(&assign);
    node_ = -1;
    current_ = nullptr;
    const int startId = assign.startNodeOverride;
    // The override is a node number and needs a lookup; the graph's own start is already an index.
    const int start = startId == -1 ? graph_->start : graph_->FindNode(startId);
    if (start < 0) {
        Log::Error("Dialogue: " + graph_->path() + " has no node " + std::to_string(startId) + " to begin at (from '" +
                   owner + "')");
        return false;
    }
    enter(start);
    return true;
}

void DialogueRuntime::enter(int index) {
    if (entering_ >= kMaxRestartNesting) {
        Log::Error("Dialogue: " + graph_->Describe(index) + ": actions keep restarting the conversation; it ends here");
        raiseEnded();
        return;
    }
    ++entering_;
    const unsigned conversation = conversation_;
    while (index >= 0 && graph_->nodes[index].kind == DialogueNodeKind::Action) {
        node_ = index;
        // Fetched anew for each action, since the one before may have removed the component.
        if (const DialogueAssign* assign = assign_.get()) {
            assign->RunAction(index);
        } else {
            Log::Warning("Dialogue: " + graph_->Describe(index) + ": the assignment is gone; the action is skipped");
        }
        // The action may have ended the conversation, or begun another (a restart at another node).
        if (conversation_ != conversation || !active_) {
            // If conversation 3 runs an action that calls End and then Begin, the counter reads 5
            // and the inner call has already published its node. Going on here would publish over
            // it.
            --entering_;
            return;
        }
        index = graph_->nodes[index].next;  // the graph refuses chains of actions that come back
    }
    if (index < 0) {
        raiseEnded();
    } else {
        fillNodeData(index);
        data_.currentLineIndex = 0;
        publishedLineIndex_ = 0;
        // All state is in place before the notification, because a listener may call Advance or
        // End from inside it.
        current_ = &data_;
        nodeChanged.Raise(data_);
    }
    --entering_;
}

// Copies the node's texts and clips in the current language and leaves the line index to the
// caller, which lets a language change keep its place.
void DialogueRuntime::fillNodeData(int index) {
    const DialogueNode& node = graph_->nodes[index];
    const int lang = languageIndex_;
    node_ = index;
    data_.isPlayerNode = node.kind == DialogueNodeKind::Player;
    data_.isEnd = false;
    data_.nodeId = node.id;
    // Sized in place, so a node no longer than those before reuses their storage.
    data_.lines.resize(node.lines.size());
    data_.voiceClips.resize(node.lines.size());
    data_.extraData.resize(node.lines.size());
    for (size_t i = 0; i < node.lines.size(); ++i) {
        data_.lines[i] = node.lines[i].text[lang];
        data_.voiceClips[i] = node.lines[i].voice[lang];
        data_.extraData[i] = node.lines[i].extra[lang];
    }
    if (node.hasTag) data_.tag = node.tag[lang];
    else data_.tag.reset();
}

void DialogueRuntime::raiseEnded() {
    data_.isEnd = true;
    current_ = &data_;
    ended.Raise(data_);
}

void DialogueRuntime::Advance() {
    if (!active_ || !current_ || !graph_) {
        Log::Error(active_ ? "Dialogue: nothing to advance; the conversation has no current node (" + Describe() + ")"
                           : std::string("Dialogue: nothing to advance; no conversation is running"));
        return;
    }
    // Once the end is reached, further calls repeat the end notification until End is called.
    if (data_.isEnd) {
        raiseEnded();  // still no way on
        return;
    }
    const DialogueNode& node = graph_->nodes[node_];
    if (!data_.hasCurrentLine()) {
        Log::Error("Dialogue: " + Describe() + ": there is no " + (data_.isPlayerNode ? "choice " : "line ") +
                   std::to_string(data_.currentLineIndex) + " (the node has " + std::to_string(data_.lineCount()) +
                   "); it stays at " + (data_.isPlayerNode ? "its choices" : "its line"));
        // Listeners write the choice into the data, so it can be out of range. With 2 choices and
        // an index of 5, the index returns to the last one published and the player can choose
        // again.
        data_.currentLineIndex = publishedLineIndex_;
        return;
    }
    // An NPC node with 3 lines moves from 0 to 1 to 2 on two calls, and the third leaves the node.
    // On a player node the index is the choice, so it is never stepped.
    if (!data_.isPlayerNode && data_.currentLineIndex + 1 < data_.lineCount()) {
        publishedLineIndex_ = ++data_.currentLineIndex;
        nodeChanged.Raise(data_);
        return;
    }
    // The target index is read before enter runs, as an action in there may end the conversation
    // and release the graph.
    enter(data_.isPlayerNode ? node.lines[data_.currentLineIndex].next : node.next);
}

void DialogueRuntime::End() {
    // Stops any enter call still waiting on an action. The nesting depth is left alone because
    // those calls lower it themselves as they return.
    ++conversation_;
    active_ = false;
    current_ = nullptr;
    node_ = -1;
    graph_.reset();
    assign_.reset();
    // Kept in place (a listener still inside a notification holds a reference), just emptied.
    data_.lines.clear();
    data_.voiceClips.clear();
    data_.extraData.clear();
    data_.tag.reset();
    data_.currentLineIndex = 0;
    data_.isPlayerNode = false;
    data_.isEnd = false;
    data_.nodeId = -1;
}

void DialogueRuntime::SetLanguage(const std::string& displayName) {
    if (!localizationEnabled_) {
        Log::Warning("Dialogue: localization is not enabled; the language stays " + language_ + " (asked for '" +
                     displayName + "')");
        return;
    }
    const int lang = DialogueLanguageIndex(displayName);
    if (lang < 0) {
        Log::Error("Dialogue: unknown language '" + displayName + "'; the language stays " + language_);
        return;
    }
    language_ = displayName;
    languageIndex_ = lang;
    // Shows the current node again in the new language at the same line. An ended conversation is
    // left out, since refilling the data would clear its end mark.
    if (active_ && current_ && !data_.isEnd && node_ >= 0) {
        const int lineIndex = data_.currentLineIndex;
        fillNodeData(node_);
        data_.currentLineIndex = lineIndex;
        nodeChanged.Raise(data_);
    }
    languageChanged.Raise();
}

// Localization goes back to off, so SetLanguage is refused again until it is enabled.
void DialogueRuntime::ResetForTests() {
    End();
    language_ = "English";
    languageIndex_ = 0;
    localizationEnabled_ = false;
    entering_ = 0;
}

}  // namespace unseen
