#pragma once
// What the runtime publishes for the node a conversation is at, in the current language. The
// runtime owns it (DialogueRuntime::currentNode()); listeners get it with every notification.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace unseen {

struct DialogueNodeData {
    // A player node offers `lines` as choices; an NPC node speaks them one after another.
    bool isPlayerNode = false;
    std::vector<std::string> lines;
    // 0 when a node is entered; NPC nodes count it up as they advance. Write the player's choice
    // here before advancing a player node.
    int currentLineIndex = 0;
    // Parallel to `lines`: the voice clip (null when the line has none) and the extra data ("" when
    // the line has none; never missing).
    std::vector<std::shared_ptr<AudioClip>> voiceClips;
    std::vector<std::string> extraData;
    // The speaker's name; absent when the node has none.
    std::optional<std::string> tag;
    // Set on the data sent with the end notification: advancing found no way on.
    bool isEnd = false;
    int nodeId = -1;  // the node's number in its dialogue file

    int lineCount() const { return static_cast<int>(lines.size()); }
    bool hasCurrentLine() const { return currentLineIndex >= 0 && currentLineIndex < lineCount(); }
    // The line at the current index; empty when the index is outside the lines.
    const std::string& currentLine() const { return hasCurrentLine() ? lines[currentLineIndex] : empty(); }
    // The current line's voice clip, or null.
    const std::shared_ptr<AudioClip>& currentVoiceClip() const {
        static const std::shared_ptr<AudioClip> none;
        return hasCurrentLine() && currentLineIndex < static_cast<int>(voiceClips.size()) ? voiceClips[currentLineIndex]
                                                                                          : none;
    }
    const std::string& currentExtraData() const {
        return hasCurrentLine() && currentLineIndex < static_cast<int>(extraData.size()) ? extraData[currentLineIndex]
                                                                                         : empty();
    }

private:
    static const std::string& empty() {
        static const std::string none;
        return none;
    }
};

}  // namespace unseen
