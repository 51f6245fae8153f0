/*
 * Sets up a dialogue world with trigger volumes and drives the player through it. Volume makes the
 * JSON for one trigger, BuildTriggers loads it with the objects that record its effects, and
 * MoveTo and PressKey then act and run the frames that let the triggers respond. BuildTriggers
 * must come first, since it sets the pointers tests read.
 */
#include "tests/story/trigger_world.h"

namespace unseen::test {

TriggerWorld::TriggerWorld() { registry.Component<Tally>("Tally"); }

Json TriggerWorld::Volume(const std::string& name, Vec3 position, const Json& fields, bool interactable,
                          const std::string& type) {
    Json trigger = fields;
    // Written after the copy, so `type` wins over a "type" in `fields`.
    trigger["type"] = type;
    // Half the height of 2 equals the centre's y of 1: at y = 3 the box spans 3 to 5.
    Json o = {{"name", name},
              {"layer", 2},
              {"position", {position.x, position.y, position.z}},
              {"components",
               {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 2, 2}}, {"center", {0, 1, 0}}}, trigger}}};
    if (interactable) o["tag"] = "InteractableDialogue";
    return o;
}

void TriggerWorld::BuildTriggers(const Json& graph, const Json& triggers, bool mobile, const Json& roots) {
    Json more = roots;
    more.push_back({{"name", "Tally"}, {"components", {{{"type", "Tally"}}}}});
    more.push_back({{"name", "Prompt"}, {"active", false}});
    more.push_back({{"name", "Notice"},
                    {"components", {{{"type", "Text"}}, {{"type", "NotificationManager"}, {"notifactionText", "Notice"}}}}});
    more.push_back({{"name", "Triggers"}, {"active", false}, {"children", triggers}});
    BuildStory(graph, 4, mobile, more);
    tally = world->FindByPath("Tally")->GetComponent<Tally>();
    prompt = world->FindByPath("Prompt");
    notice = world->FindByPath("Notice")->GetComponent<TextLabel>();
    world->FindByPath("Triggers")->SetActive(true);
    Frames(1);
}

void TriggerWorld::MoveTo(Vec3 p) {
    player->transform().setPosition(p);
    Frames(2);
}

void TriggerWorld::PressKey(const std::string& key) {
    // Press and release fall in frames 1 and 2, which is why two frames follow.
    Play(R"([{"frame": 1, "key": ")" + key + R"(", "down": true}, {"frame": 2, "key": ")" + key +
         R"(", "down": false}])");
    Frames(2);
}

void TriggerWorld::PressInteract() { PressKey("e"); }

}  // namespace unseen::test
