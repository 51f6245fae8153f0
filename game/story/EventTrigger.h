#pragma once
// A story beat tied to a place: a trigger volume that, when the player walks in (the contact flags)
// or presses interact inside it (objects tagged "InteractableDialogue", through the player's
// controller), begins a dialogue, shows a prompt, switches scene objects, invokes a scene event and
// pops an item notification.
//
// A trigger that could begin a dialogue whose node is not in the scene's dialogue (or in a scene
// with no dialogue manager or no dialogue) is reported once when it is created and then begins no
// dialogue; everything else it does still works. Without that, the runtime would mark a
// conversation as running with nothing on screen and the player would stay frozen.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_event.h"

namespace unseen {

class DialogueManager;
class FirstPersonController;
class LocalizedText;
class NotificationManager;

class EventTrigger : public Component {
public:
    static constexpr const char* kInteractableTag = "InteractableDialogue";

    // Dialogue Options
    bool activateAndDestroyOnCollision = false;  // contact begins the dialogue, then the object goes
    bool activateOnColission = false;            // contact begins the dialogue and invokes sceneEvent
    bool activateDialogue = true;                // without it neither contact nor interaction begins one
    bool disableMovement = false;                // freeze the player for the dialogue
    int dialogueID = 0;                          // the node the dialogue starts from
    Handle<GameObject> interactivePopUp;         // prompt shown while the player is inside
    // Activation Options
    std::vector<Handle<GameObject>> objectsToEnable;   // activated on interaction
    std::vector<Handle<GameObject>> objectsToDisable;  // deactivated on interaction, after those
    // Event Options
    SceneEvent sceneEvent;  // on interaction, and on contact with activateOnColission

    void Awake() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // The player's interact press inside an interactable's volume.
    void BeginInteraction();
    void EnableAndDisableObjects();
    // Later beginnings start from `newId` (reported once if the scene's dialogue has no such node).
    void OverrideDialogueID(int newId);
    // Removes this component; the object, its volume and its prompt stay.
    void DestroyThisObject();
    // Pops the text of the LocalizedText on this object as a notification.
    void ItemGetNotification();

    // Whether this trigger may begin a dialogue now (activateDialogue, and a node that exists).
    bool beginsDialogue() const { return activateDialogue && !_dialogueRefused; }

    static void Reflect(TypeBuilder<EventTrigger>& b);

private:
    bool canBeginDialogue() const;
    // Checks that the scene's dialogue has node `id`; logs one error naming the scene file otherwise.
    bool CheckDialogueNode(int id);
    void SetPopUpShown(bool shown);
    void BeginByContact(Collider& other);

    Handle<DialogueManager> dialogueManager;
    Handle<FirstPersonController> playerController;
    Handle<LocalizedText> localizedText;
    Handle<NotificationManager> notificationManager;
    bool _dialogueRefused = false;
    bool _awake = false;  // Awake has found the scene's managers
};

}  // namespace unseen
