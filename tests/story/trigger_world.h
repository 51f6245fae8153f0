#pragma once
// The dialogue screen world (a player, a dialogue manager on screen) with scene triggers: trigger
// volumes under an object "Triggers" that is switched on once the dialogue graph is in place, so the
// triggers see it when they are created, as they do in a scene file.
#include <string>

#include "engine/core/reflection.h"
#include "tests/story/dialogue_screen_world.h"

namespace unseen::test {

// Counts the calls scene events and dialogue actions make to it.
class Tally : public Component {
public:
    int count = 0;
    std::string last;
    void Count() { ++count; }
    void Note(const std::string& text) {
        ++count;
        last = text;
    }
    static void Reflect(TypeBuilder<Tally>& b) { b.method("Count", &Tally::Count).method("Note", &Tally::Note); }
};

class TriggerWorld : public DialogueScreenWorld {
public:
    TriggerWorld();

    // `triggers` (a list of objects) go under "Triggers"; `roots` (a list) join the scene's roots, with
    // "Tally" (a Tally), "Prompt" and "Notice" (a NotificationManager's label).
    void BuildTriggers(const Json& graph, const Json& triggers, bool mobile = false, const Json& roots = Json::array());

    // A trigger volume: a 2 m box on layer 2 whose floor is at `position`, with an EventTrigger of
    // `fields` (and "tag": "InteractableDialogue" when `interactable`).
    static Json Volume(const std::string& name, Vec3 position, const Json& fields, bool interactable = true,
                       const std::string& type = "EventTrigger");

    // Puts the player's feet at `p` and runs two frames (the physics step reports the contacts).
    void MoveTo(Vec3 p);
    // The interact key pressed and released; the press is used in the first of the two frames.
    void PressInteract();
    void PressKey(const std::string& key);

    GameObject* prompt = nullptr;
    Tally* tally = nullptr;
    TextLabel* notice = nullptr;
};

}  // namespace unseen::test
