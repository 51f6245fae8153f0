#include "game/story/DialogueManager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/dialogue/dialogue_runtime.h"
#include "engine/platform/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphics.h"
#include "engine/ui/unicode_text.h"
#include "game/flow/PauseMenuManager.h"
#include "game/player/FirstPersonController.h"
#include "game/story/AudioManager.h"

namespace unseen {

namespace {

void SetShown(const Handle<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}

void SetShown(TextLabel* label, bool shown) {
    if (label) label->gameObject().SetActive(shown);
}

// The end of the character that starts at `pos`: one code point and the marks that join it (a
// Devanagari vowel sign shown alone for a step would flash a dotted circle).
size_t NextCharacterEnd(const std::string& text, size_t pos) {
    NextCodePoint(text, pos);
    while (pos < text.size()) {
        size_t after = pos;
        if (!IsCombining(NextCodePoint(text, after))) break;
        pos = after;
    }
    return pos;
}

}  // namespace

void DialogueManager::Awake() {
    dialogueAssign = Handle<DialogueAssign>(GetComponent<DialogueAssign>());
    playerController = Handle<FirstPersonController>(world().FindFirstObjectOfType<FirstPersonController>());
    audioManager = Handle<AudioManager>(world().FindFirstObjectOfType<AudioManager>());
    if (!dialogueAssign)
        Log::Error("DialogueManager on '" + gameObject().path() + "' has no DialogueAssign on its object; it cannot begin");
}

void DialogueManager::Start() {
    SetShown(containerNPC, false);
    SetShown(containerPlayer, false);
    SetShown(textTag.get(), false);
}

// The choices are buttons: on a desktop the cursor is free while they are up (the player's camera is
// still for the conversation), and locked again when they go, unless the pause menu holds it.
void DialogueManager::Update() {
    Screen* screen = world().services().Get<Screen>();
    if (!screen || IsMobilePlatform(world().services())) return;
    const bool choicesUp = containerPlayer && containerPlayer->activeInHierarchy() && DialogueRuntime::Instance().isActive();
    if (choicesUp) {
        if (screen->cursorLockState() != CursorLockMode::None) {
            screen->SetCursorLockState(CursorLockMode::None);
            screen->SetCursorVisible(true);
        }
        _cursorFreed = true;
    } else if (_cursorFreed) {
        _cursorFreed = false;
        PauseMenuManager* pause = world().FindFirstObjectOfType<PauseMenuManager>();
        if (!pause || !pause->gameIsPaused) {
            screen->SetCursorLockState(CursorLockMode::Locked);
            screen->SetCursorVisible(false);
        }
    }
}

bool DialogueManager::choiceTakenThisFrame() const { return _choiceFrame == world().time().frameCount; }

void DialogueManager::OnDisable() {
    // A scene change (or this object switched off) ends whatever is on screen.
    if (containerNPC) End(nullptr);
}

// ---- beginning ----

void DialogueManager::BeginByTrigger(int dialogueID, bool disableMovement) {
    if (DialogueAssign* assign = dialogueAssign.get()) assign->startNodeOverride = dialogueID;
    if (DialogueRuntime::Instance().isActive()) return;
    if (disableMovement)
        if (FirstPersonController* player = playerController.get()) player->disableMovement = true;
    Begin();
}

void DialogueManager::BeginByInteraction(int dialogueID, bool disableMovement) {
    if (DialogueAssign* assign = dialogueAssign.get()) assign->startNodeOverride = dialogueID;
    DialogueRuntime& runtime = DialogueRuntime::Instance();
    if (!runtime.isActive()) {
        if (disableMovement)
            if (FirstPersonController* player = playerController.get()) player->DisableMovement();
        Begin();
        return;
    }
    const DialogueNodeData* node = runtime.currentNode();
    if (node && !node->isPlayerNode) CallNext();
}

void DialogueManager::BeginActionNode(int dialogueID) {
    if (DialogueAssign* assign = dialogueAssign.get()) assign->startNodeOverride = dialogueID;
    End(nullptr);
    Begin();
}

void DialogueManager::Begin() {
    // A reveal left running by the last conversation must not write into this one.
    if (animateText || NPC_TextAnimator) StopReveal("");
    if (TextLabel* label = textNpc.get()) label->SetText("");
    DialogueRuntime& runtime = DialogueRuntime::Instance();
    _nodeChangedSubscription = runtime.nodeChanged.Subscribe([this](DialogueNodeData& data) { UpdateUI(data); });
    _endedSubscription = runtime.ended.Subscribe([this](DialogueNodeData& data) { End(&data); });
    DialogueAssign* assign = dialogueAssign.get();
    if (!assign) {
        Log::Error("DialogueManager on '" + gameObject().path() + "': no DialogueAssign to begin");
        return;
    }
    runtime.Begin(*assign);  // the first node arrives at UpdateUI before this returns
}

// ---- advancing ----

void DialogueManager::NextByInput() {
    if (choiceTakenThisFrame()) return;  // the click or tap that took the choice is not also a skip
    if (DialogueRuntime::Instance().isActive()) CallNext();
}

void DialogueManager::CallNext() {
    if (animateText) {
        CutTextAnim();
        return;
    }
    DialogueRuntime::Instance().Advance();
}

void DialogueManager::SetPlayerChoice(int choice) {
    DialogueRuntime& runtime = DialogueRuntime::Instance();
    DialogueNodeData* node = runtime.currentNode();
    if (!node) return;
    _choiceFrame = world().time().frameCount;
    node->currentLineIndex = choice;
    runtime.Advance();
}

void DialogueManager::EndDialogue() { End(nullptr); }

void DialogueManager::turnTimelineMode() { timelineMode = !timelineMode; }

// ---- drawing ----

void DialogueManager::UpdateUI(DialogueNodeData& data) {
    if (animateText) StopReveal(_revealLine);

    if (AudioManager* audio = audioManager.get()) {
        if (audio->IsPlaying()) audio->StopDialogueClip();
        if (const auto& clip = data.currentVoiceClip()) {
            audio->OverrideAudioClip(clip);
            audio->PlayDialogueClip();
        }
    }

    SetShown(containerNPC, false);
    SetShown(containerPlayer, false);

    if (data.isPlayerNode) {
        // The NPC's last line stays above the choices.
        SetShown(containerNPC, true);
        SetShown(containerPlayer, true);
        ShowChoices(data);
        return;
    }

    if (TextLabel* label = textNpc.get()) label->SetText("");
    SetShown(containerNPC, true);
    _revealLine = data.currentLine();
    NPC_TextAnimator = StartRoutine(DrawText(_revealLine, kRevealStepSeconds));

    TextLabel* tag = textTag.get();
    if (tag && data.hasCurrentLine() && data.tag) {
        SetShown(tag, true);
        tag->SetText(*data.tag);
    }
}

void DialogueManager::ShowChoices(const DialogueNodeData& data) {
    GameObject* first = nullptr;
    for (size_t k = 0; k < textChoices.size(); ++k) {
        TextLabel* label = textChoices[k].get();
        if (!label) continue;
        GameObject* button = label->gameObject().parent() ? label->gameObject().parent() : &label->gameObject();
        if (k == 0) first = button;
        if (static_cast<int>(k) < data.lineCount()) {
            button->SetActive(true);
            label->SetText(data.lines[k]);
        } else {
            button->SetActive(false);
        }
    }
    if (first)
        if (EventSystem* events = EventSystem::current(world())) events->SetSelectedGameObject(first);
}

// Every character is one step and one wait, the spaces between words too; the label always shows a
// prefix of the line, so each step writes the line's first bytes into the label's own storage.
Routine DialogueManager::DrawText(std::string text, float time) {
    animateText = true;
    if (TextLabel* label = textNpc.get()) label->text.reserve(text.size());
    for (size_t shown = 0; shown < text.size();) {
        shown = NextCharacterEnd(text, shown);
        if (TextLabel* label = textNpc.get()) label->text.assign(text, 0, shown);
        co_await WaitForSeconds(time);
    }
    if (TextLabel* label = textNpc.get()) label->text.assign(text);
    animateText = false;
    NPC_TextAnimator = 0;
}

void DialogueManager::CutTextAnim() {
    const DialogueNodeData* node = DialogueRuntime::Instance().currentNode();
    StopReveal(node && !node->isPlayerNode ? node->currentLine() : _revealLine);
}

void DialogueManager::StopReveal(const std::string& wholeLine) {
    StopRoutine(NPC_TextAnimator);
    NPC_TextAnimator = 0;
    if (TextLabel* label = textNpc.get()) label->text.assign(wholeLine);
    animateText = false;
}

// ---- ending ----

void DialogueManager::End(const DialogueNodeData* /*data*/) {
    SetShown(containerNPC, false);
    SetShown(containerPlayer, false);
    SetShown(textTag.get(), false);
    if (FirstPersonController* player = playerController.get()) player->EnableMovement();
    _nodeChangedSubscription.reset();
    _endedSubscription.reset();
    // A reveal still running and a voice still playing go on; the panels are hidden.
    DialogueRuntime::Instance().End();
}

void DialogueManager::Reflect(TypeBuilder<DialogueManager>& b) {
    using M = DialogueManager;
    b.field("containerNPC", &M::containerNPC)
        .field("containerPlayer", &M::containerPlayer)
        .field("textNpc", &M::textNpc)
        .field("textTag", &M::textTag)
        .field("textChoices", &M::textChoices)
        .state("animateText", &M::animateText)
        .state("playerController", &M::playerController)
        .state("dialogueAssign", &M::dialogueAssign)
        .state("audioManager", &M::audioManager)
        .field("timelineMode", &M::timelineMode)
        .method("BeginActionNode", &M::BeginActionNode)
        .method("NextByInput", &M::NextByInput)
        .method("CallNext", &M::CallNext)
        .method("SetPlayerChoice", &M::SetPlayerChoice)
        .method("EndDialogue", &M::EndDialogue)
        .method("turnTimelineMode", &M::turnTimelineMode);
}

}  // namespace unseen
