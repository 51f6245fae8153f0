#pragma once
// Shows a conversation of the dialogue runtime on screen: an NPC line revealed character by
// character on `textNpc` (with the speaker on `textTag`), or the player's choices on the buttons
// whose labels are `textChoices`. It sits on the object of the DialogueAssign it starts, freezes
// the player for the conversation and gives movement back at its end.
//
// A node change that arrives while a line is still being revealed (a language switch, a restart
// from an action node) stops that reveal first, so only one reveal ever writes the label; a new
// conversation starts from an empty label.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/core/signal.h"

namespace unseen {

class AudioManager;
class DialogueAssign;
class FirstPersonController;
class TextLabel;
struct DialogueNodeData;

class DialogueManager : public Component {
public:
    // Container References
    Handle<GameObject> containerNPC;     // the NPC text and the tag label; required
    Handle<GameObject> containerPlayer;  // the choice buttons; may be empty when no dialogue has a player node
    // Text Elements
    Handle<TextLabel> textNpc;                  // the line being revealed; required
    Handle<TextLabel> textTag;                  // the speaker's name; may be empty when no node has a tag
    std::vector<Handle<TextLabel>> textChoices;  // one per choice button, each the child of its button
    // Other
    bool timelineMode = false;  // flipped by turnTimelineMode; nothing reads it

    static constexpr float kRevealStepSeconds = 0.02f;  // per character, seconds of scaled game time

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Trigger contact: sets the start node; if no conversation is running, begins it (freezing the
    // player by its flag alone when asked, the touch controls stay).
    void BeginByTrigger(int dialogueID, bool disableMovement);
    // Interaction: sets the start node; if no conversation is running, begins it (freezing the player
    // when asked); if one is running at an NPC node, moves it on.
    void BeginByInteraction(int dialogueID, bool disableMovement);
    // From action nodes: ends the conversation and begins again at `dialogueID`.
    void BeginActionNode(int dialogueID);
    // The interact input during a conversation.
    void NextByInput();
    // Completes a line being revealed, otherwise advances.
    void CallNext();
    // A choice button, with its index.
    void SetPlayerChoice(int choice);
    void EndDialogue();
    void turnTimelineMode();

    bool isRevealing() const { return animateText; }
    // Whether a choice was taken in this frame: the press that took it (Enter, which is also a pause
    // key; the click or tap, which is also interact) has done its work and is not used again.
    bool choiceTakenThisFrame() const;

    static void Reflect(TypeBuilder<DialogueManager>& b);

private:
    void Begin();
    void UpdateUI(DialogueNodeData& data);
    void End(const DialogueNodeData* data);
    Routine DrawText(std::string text, float time);
    void CutTextAnim();
    // Stops the running reveal and leaves `wholeLine` on the NPC label.
    void StopReveal(const std::string& wholeLine);
    void ShowChoices(const DialogueNodeData& data);

    bool animateText = false;
    Handle<FirstPersonController> playerController;
    Handle<DialogueAssign> dialogueAssign;
    Handle<AudioManager> audioManager;
    RoutineHandle NPC_TextAnimator = 0;
    std::string _revealLine;  // the line the running reveal draws
    Subscription _nodeChangedSubscription;
    Subscription _endedSubscription;
    long _choiceFrame = -1;
    bool _cursorFreed = false;  // freed on a desktop while the choices are up, for the mouse
};

}  // namespace unseen
