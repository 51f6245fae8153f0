/*
 * Begins dialogues and scene effects from a trigger volume, by contact or by the interact press.
 * Awake looks up the scene's managers and checks the dialogue node; the verdict in
 * _dialogueRefused then gates both routes through beginsDialogue(). Contact runs through
 * OnTriggerEnter and BeginByContact, the press through BeginInteraction, and both hand dialogueID
 * to the DialogueManager. The prompt, the object lists and the scene event do not depend on that
 * verdict to work.
 */
#include "game/story/EventTrigger.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/dialogue/dialogue_assign.h"
#include "engine/dialogue/dialogue_runtime.h"
#include "engine/physics/collider.h"
#include "game/player/FirstPersonController.h"
#include "game/settings/LocalizedText.h"
#include "game/story/DialogueManager.h"
#include "game/story/NotificationManager.h"

namespace unseen {

namespace {

constexpr const char* kPlayerTag = "Player";

// An unset handle is skipped, so the prompt and the list entries are optional.
void SetActiveIfSet(const Handle<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->SetActive(active);
}

}  // namespace

void EventTrigger::Awake() {
    dialogueManager = Handle<DialogueManager>(world().FindFirstObjectOfType<DialogueManager>());
    notificationManager = Handle<NotificationManager>(world().FindFirstObjectOfType<NotificationManager>());
    localizedText = Handle<LocalizedText>(GetComponent<LocalizedText>());
    // From here on OverrideDialogueID checks new nodes itself, as the manager has been looked up.
    _awake = true;
    // A trigger with no way to begin a dialogue is not checked, so one used only for its prompt
    // logs no error in a scene without dialogue.
    if (canBeginDialogue()) CheckDialogueNode(dialogueID);
}

// Needs activateDialogue and at least one way in: a contact flag or the interactable tag. It
// ignores _dialogueRefused, because it decides whether the check that sets that flag runs at all.
bool EventTrigger::canBeginDialogue() const {
    return activateDialogue &&
           (activateAndDestroyOnCollision || activateOnColission || gameObject().CompareTag(kInteractableTag));
}

// The tests go from manager to dialogue to node, so the message names the first thing missing and
// each test can rely on the one before. The verdict is rewritten on every call: if node 7 is
// missing the trigger is refused, and a later override to an existing node 3 lifts the refusal.
bool EventTrigger::CheckDialogueNode(int id) {
    std::string problem;
    DialogueManager* manager = dialogueManager.get();
    const DialogueAssign* assign = manager ? manager->GetComponent<DialogueAssign>() : nullptr;
    if (!manager) {
        problem = "the scene has no DialogueManager";
    } else if (!assign || !assign->dialogue) {
        problem = "the scene's DialogueManager on '" + manager->gameObject().path() + "' has no dialogue";
    } else if (assign->dialogue.graph->FindNode(id) < 0) {
        problem = "dialogue node " + std::to_string(id) + " is not in " + assign->dialogue.graph->path();
    }
    _dialogueRefused = !problem.empty();
    if (_dialogueRefused)
        Log::Error(world().SceneFileOf(gameObject()) + ": EventTrigger on '" + gameObject().path() + "': " + problem +
                   "; it begins no dialogue");
    return !_dialogueRefused;
}

void EventTrigger::SetPopUpShown(bool shown) { SetActiveIfSet(interactivePopUp, shown); }

// ---- contacts ----

void EventTrigger::OnTriggerEnter(Collider& other) {
    GameObject& entering = other.gameObject();
    // The first controller found is kept for OnDisable; while none has been found, each new
    // contact tries again.
    if (!playerController)
        playerController = Handle<FirstPersonController>(entering.GetComponent<FirstPersonController>());
    const bool isPlayer = entering.CompareTag(kPlayerTag);
    if (!isPlayer) return;
    if (beginsDialogue()) {
        if (activateAndDestroyOnCollision) {
            BeginByContact(other);
            world().Destroy(&gameObject());  // at the end of the frame: the steps below still run
        }
        if (activateOnColission) BeginByContact(other);
    }
    // The prompt appears for the player even when no dialogue may begin.
    SetPopUpShown(true);
    // Outside the beginsDialogue() test on purpose of order: a refused dialogue still lets the
    // contact invoke the event.
    if (activateOnColission && !sceneEvent.empty()) sceneEvent.Invoke();
}

void EventTrigger::BeginByContact(Collider& other) {
    // The controller comes from the collider that made this contact, not from playerController,
    // which keeps the first one found. The player is stopped before the dialogue begins.
    if (disableMovement)
        if (FirstPersonController* player = other.gameObject().GetComponent<FirstPersonController>())
            player->DisableMovement();
    if (DialogueManager* manager = dialogueManager.get()) manager->BeginByTrigger(dialogueID, disableMovement);
}

void EventTrigger::OnTriggerExit(Collider& other) {
    // The volume itself going away (switched off, or destroyed after a contact) is not the player
    // walking out: a dialogue it has just begun goes on.
    const bool volumeGone = !gameObject().activeInHierarchy();
    if (!volumeGone && other.gameObject().CompareTag(kPlayerTag) && DialogueRuntime::Instance().isActive())
        if (DialogueManager* manager = dialogueManager.get()) manager->EndDialogue();
    SetPopUpShown(false);
}

void EventTrigger::OnDisable() {
    SetPopUpShown(false);
    // Only the interactable the player would use is forgotten: a contact trigger or a far-off
    // trigger switched off by the story leaves the one the player stands in usable.
    if (FirstPersonController* player = playerController.get())
        if (player->interactableNearPlayer() == this) player->DisabledInteractable();
}

// ---- operations ----

void EventTrigger::BeginInteraction() {
    // Without a dialogue to begin, the prompt stays up and the rest of the interaction still runs.
    if (beginsDialogue()) {
        if (DialogueManager* manager = dialogueManager.get()) manager->BeginByInteraction(dialogueID, disableMovement);
        SetPopUpShown(false);
    }
    // Objects are switched before the event is invoked, so whatever the event calls finds them in
    // their new state.
    EnableAndDisableObjects();
    if (!sceneEvent.empty()) sceneEvent.Invoke();
}

// Enabling comes first, so an object in both lists ends up inactive.
void EventTrigger::EnableAndDisableObjects() {
    for (const auto& o : objectsToEnable) SetActiveIfSet(o, true);
    for (const auto& o : objectsToDisable) SetActiveIfSet(o, false);
}

void EventTrigger::OverrideDialogueID(int newId) {
    // The id is stored before it is checked: a refused id stays in dialogueID, and only
    // _dialogueRefused holds the dialogue back.
    dialogueID = newId;
    // A trigger not switched on yet (the story readies it before showing it) checks its node when it wakes.
    if (activateDialogue && _awake) CheckDialogueNode(newId);
}

// Passing the component, not &gameObject() as the contact path does, is what leaves the object in
// the scene.
void EventTrigger::DestroyThisObject() { world().Destroy(this); }

void EventTrigger::ItemGetNotification() {
    NotificationManager* notifications = notificationManager.get();
    LocalizedText* item = localizedText.get();
    // Without a manager or a LocalizedText on this object, nothing pops.
    if (notifications && item) notifications->PopNotification(item->text);
}

void EventTrigger::Reflect(TypeBuilder<EventTrigger>& b) {
    using T = EventTrigger;
    // The quoted names are separate from the members: renaming a member does not change its
    // registered name.
    b.field("activateAndDestroyOnCollision", &T::activateAndDestroyOnCollision)
        .field("activateOnColission", &T::activateOnColission)
        .field("activateDialogue", &T::activateDialogue)
        .field("disableMovement", &T::disableMovement)
        .field("dialogueID", &T::dialogueID)
        .field("interactivePopUp", &T::interactivePopUp)
        .field("objectsToEnable", &T::objectsToEnable)
        .field("objectsToDisable", &T::objectsToDisable)
        .state("dialogueManager", &T::dialogueManager)
        .state("playerController", &T::playerController)
        .state("localizedText", &T::localizedText)
        .field("sceneEvent", &T::sceneEvent)
        .state("notificationManager", &T::notificationManager)
        .state("_dialogueRefused", &T::_dialogueRefused)
        .method("BeginInteraction", &T::BeginInteraction)
        .method("EnableAndDisableObjects", &T::EnableAndDisableObjects)
        .method("OverrideDialogueID", &T::OverrideDialogueID)
        .method("DestroyThisObject", &T::DestroyThisObject)
        .method("ItemGetNotification", &T::ItemGetNotification);
}

}  // namespace unseen
