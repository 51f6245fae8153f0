// Scene triggers with the player walking in and out and pressing interact: interactables, contact
// triggers, prompts, object switches, scene events, and content that names a missing node.
#include "engine/core/log.h"
#include "engine/ui/graphics.h"
#include "game/settings/LocalizedText.h"
#include "game/story/EventTrigger.h"
#include "tests/story/trigger_world.h"

namespace unseen::test {
namespace {

// Every scene made by BuildWith has a Lamp that starts off and a Dark that starts on, so an
// interaction that switches objects is visible in both directions.
class EventTriggerTest : public TriggerWorld {
protected:
    // Node 1 has two lines, which lets a press advance within it. Node 7 has a single line with
    // different text, so the line on screen tells which node was begun.
    static Json Story() {
        return Graph(1, {Npc(1, {Line("Hello."), Line("Again.")}), Npc(7, {Line("Seven.")})});
    }
    // One call per firing, so tally->count is the number of times scene events built from this
    // have fired.
    static Json CountEvent() { return Json::array({{{"target", "Tally"}, {"component", "Tally"}, {"method", "Count"}}}); }
    // An interactable at z = 5 that freezes the player, shows the prompt, switches two objects and
    // counts its scene event; `more` overrides its fields.
    static Json Marta(const Json& more = Json::object()) {
        Json fields = {{"dialogueID", 1},
                       {"disableMovement", true},
                       {"interactivePopUp", "Prompt"},
                       {"objectsToEnable", {"Triggers/Lamp"}},
                       {"objectsToDisable", {"Triggers/Dark"}},
                       {"sceneEvent", CountEvent()}};
        // update replaces whole values and does not merge lists: passing objectsToDisable with
        // only Marta in it drops Dark from the list.
        fields.update(more);
        return Volume("Marta", {0, 0, 5}, fields);
    }
    // Takes the list by value because the two switchable objects are appended to it. The lookups
    // come after the build, since the objects do not exist before it.
    void BuildWith(std::vector<Json> triggers) {
        triggers.push_back({{"name", "Lamp"}, {"active", false}});
        triggers.push_back({{"name", "Dark"}});
        BuildTriggers(Story(), triggers);
        lamp = world->FindByPath("Triggers/Lamp");
        dark = world->FindByPath("Triggers/Dark");
    }
    // Gives null both when the object is gone and when it has lost its EventTrigger, so tests that
    // must tell these apart look up the object themselves.
    EventTrigger* Trigger(const std::string& name) const {
        GameObject* o = world->FindByPath("Triggers/" + name);
        return o ? o->GetComponent<EventTrigger>() : nullptr;
    }
    GameObject* lamp = nullptr;
    GameObject* dark = nullptr;
};

// Follows one interactable from arrival to the end of its conversation. The same key does four
// things in turn: it begins the conversation, completes the line, advances, and ends.
TEST_F(EventTriggerTest, WalkingInShowsThePromptAndInteractPlaysTheConversation) {
    BuildWith({Marta()});
    MoveTo({0, 0, 5});
    EXPECT_TRUE(prompt->activeSelf()) << "the prompt is on while the player is inside";
    EXPECT_EQ(controller->interactableNearPlayer(), Trigger("Marta"));
    EXPECT_FALSE(runtime().isActive()) << "walking in alone begins nothing";

    PressInteract();
    ASSERT_TRUE(runtime().isActive());
    EXPECT_EQ(assign->startNodeOverride, 1);
    EXPECT_TRUE(controller->disableMovement);
    EXPECT_FALSE(prompt->activeSelf()) << "the interaction takes the prompt away";
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_FALSE(dark->activeSelf());
    EXPECT_EQ(tally->count, 1);
    EXPECT_TRUE(shown(npcPanel));

    // The next press completes the line only while the reveal runs. Were it already over, that
    // press would advance and the "Hello." check would fail for the wrong reason.
    ASSERT_TRUE(manager->isRevealing());
    PressInteract();
    EXPECT_EQ(line(), "Hello.") << "a press during the reveal completes the line";
    PressInteract();
    // Lets the second line reveal fully, so that the last press ends the conversation instead of
    // merely completing the text.
    FinishReveal();
    EXPECT_EQ(line(), "Again.") << "the next press advances";
    EXPECT_EQ(tally->count, 1) << "presses during the conversation do not begin the interactable again";
    PressInteract();
    EXPECT_FALSE(runtime().isActive()) << "the last line's press ends the conversation";
    EXPECT_FALSE(controller->disableMovement);
    EXPECT_FALSE(shown(npcPanel));
}

// The press must be consumed in the frame that finds no interactable. If it stayed set, reaching
// Marta later would start her conversation without the player asking.
TEST_F(EventTriggerTest, APressThatFindsNothingIsNotKeptForTheArrival) {
    BuildWith({Marta()});
    PressInteract();
    EXPECT_FALSE(inputs->interact) << "the press is used up";
    MoveTo({0, 0, 5});
    // Several frames inside the volume give a leftover press the chance to act before the checks.
    Frames(10);
    EXPECT_FALSE(runtime().isActive());
    EXPECT_EQ(tally->count, 0);
}

TEST_F(EventTriggerTest, InteractAtAnInteractableDuringADialogueAdvancesIt) {
    BuildWith({Marta()});
    // Begun straight from the manager with node 7, while Marta would begin node 1. The start node
    // therefore shows afterwards which of the two had its way.
    manager->BeginByTrigger(7, false);
    MoveTo({0, 0, 5});
    ASSERT_TRUE(manager->isRevealing());
    PressInteract();
    EXPECT_EQ(line(), "Seven.") << "the running conversation's line completes";
    EXPECT_EQ(assign->startNodeOverride, 7) << "the interactable did not begin";
    EXPECT_EQ(tally->count, 0);
    EXPECT_FALSE(lamp->activeSelf());
}

// Only one trigger is remembered at a time. Entering B replaces A, and leaving either volume
// clears the memory, even when the player is still inside the other one.
TEST_F(EventTriggerTest, LeavingEitherOfTwoOverlappingVolumesForgetsTheOneRemembered) {
    // A covers z 3..5 and B 4.5..6.5; with its feet at z 4.75 the player's capsule is in both.
    BuildWith({Volume("A", {0, 0, 4}, {{"activateDialogue", false}}),
               Volume("B", {0, 0, 5.5f}, {{"activateDialogue", false}})});
    const struct {
        const char* what;
        float leaveTo;
    } cases[] = {{"back into A alone", 3.5f}, {"on into B alone", 6.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases have to start outside the volumes. The first ends at z 3.5 inside A, so
        // without this step the second case's move to 3.5 would not enter A and nothing would be
        // remembered.
        MoveTo({0, 0, 0});
        MoveTo({0, 0, 3.5f});
        ASSERT_EQ(controller->interactableNearPlayer(), Trigger("A"));
        MoveTo({0, 0, 4.75f});
        EXPECT_EQ(controller->interactableNearPlayer(), Trigger("B")) << "the one entered last";
        MoveTo({0, 0, c.leaveTo});
        EXPECT_EQ(controller->interactableNearPlayer(), nullptr) << "while still inside the other";
    }
}

// Removes the trigger component alone. The object keeps its tag and its collider, so the player
// can still walk into a volume that looks interactable but has no trigger behind it.
TEST_F(EventTriggerTest, ARemovedTriggerLeavesItsVolumeButNothingToInteractWith) {
    BuildWith({Marta()});
    MoveTo({0, 0, 5});
    Trigger("Marta")->DestroyThisObject();
    Frames(1);
    EXPECT_EQ(controller->interactableNearPlayer(), nullptr);
    EXPECT_FALSE(prompt->activeSelf()) << "going away hides the prompt";
    PressInteract();
    EXPECT_FALSE(runtime().isActive());
    EXPECT_EQ(tally->count, 0);

    // Walking out and back in produces a fresh entry, which must cope with the tagged object
    // having no trigger, not just with the memory cleared earlier.
    MoveTo({0, 0, 0});
    MoveTo({0, 0, 5});
    GameObject* volume = world->FindByPath("Triggers/Marta");
    ASSERT_NE(volume, nullptr) << "the object and its volume stay";
    EXPECT_EQ(volume->tag(), "InteractableDialogue");
    EXPECT_EQ(controller->interactableNearPlayer(), nullptr) << "re-entering finds no trigger there";
    PressInteract();
    EXPECT_FALSE(runtime().isActive());
}

// The controller may forget its trigger only when that very trigger goes away. Clearing it
// whenever some trigger is switched off would leave the player at a prompt that no longer answers.
TEST_F(EventTriggerTest, SwitchingOffAnotherTriggerLeavesTheOneThePlayerStandsAtUsable) {
    // A story beat elsewhere (a contact trigger switching itself off) must not take the prompt's
    // interaction away from the player standing at it.
    BuildWith({Marta(), Volume("Elsewhere", {0, 0, -5}, {{"activateDialogue", false}}, false)});
    MoveTo({0, 0, 5});
    ASSERT_EQ(controller->interactableNearPlayer(), Trigger("Marta"));
    world->FindByPath("Triggers/Elsewhere")->SetActive(false);
    Frames(1);
    EXPECT_EQ(controller->interactableNearPlayer(), Trigger("Marta"));
    PressInteract();
    EXPECT_TRUE(runtime().isActive());
    // Ends the conversation so that the second half starts with none running and tests only the
    // forgetting.
    manager->EndDialogue();

    world->FindByPath("Triggers/Marta")->SetActive(false);
    Frames(1);
    EXPECT_EQ(controller->interactableNearPlayer(), nullptr) << "switching off the one remembered forgets it";
}

// Here the whole object goes, not just the component. The remembered trigger must read as null
// afterwards, because the next press would otherwise act on something destroyed.
TEST_F(EventTriggerTest, ARememberedTriggerDestroyedWithItsObjectCountsAsAbsent) {
    BuildWith({Marta()});
    MoveTo({0, 0, 5});
    world->Destroy(world->FindByPath("Triggers/Marta"));
    Frames(1);
    EXPECT_EQ(controller->interactableNearPlayer(), nullptr);
    PressInteract();
    EXPECT_FALSE(runtime().isActive());
}

// The conversation is begun from the manager and belongs to no volume. Any exit by the player ends
// it all the same, so new volumes placed where a conversation can be running will cut it off.
TEST_F(EventTriggerTest, LeavingAnyVolumeDuringADialogueEndsIt) {
    BuildWith({Marta(), Volume("Unrelated", {0, 0, -5}, {{"activateDialogue", false}}, false)});
    manager->BeginByTrigger(1, true);
    ASSERT_TRUE(runtime().isActive());
    MoveTo({0, 0, -5});
    EXPECT_TRUE(runtime().isActive()) << "walking in changes nothing";
    // The volume reaches one unit either side of z -5, so -10 is well outside it and counts as an
    // exit.
    MoveTo({0, 0, -10});
    EXPECT_FALSE(runtime().isActive()) << "walking out of a volume that had nothing to do with it";
    EXPECT_FALSE(controller->disableMovement);
    EXPECT_FALSE(shown(npcPanel));
}

// Hiding the prompt and forgetting the trigger follow different rules: any collider's exit hides
// the prompt, but only the player's exit makes the controller forget. The prompt can thus be off
// while interact still has a target.
TEST_F(EventTriggerTest, ANonPlayerColliderLeavingHidesThePromptWhileThePlayerStaysInside) {
    BuildWith({Marta(), {{"name", "Cart"},
                         {"position", {0, 0, 20}},
                         {"components", {{{"type", "CharacterController"}, {"height", 1}, {"radius", 0.3}}}}}});
    MoveTo({0, 0, 5});
    ASSERT_TRUE(prompt->activeSelf());
    GameObject* cart = world->FindByPath("Triggers/Cart");
    // Marta's volume spans z 4 to 6, so the cart at 4.5 is inside it, offset in x from the player
    // at z 5. It starts at z 20, clear of the volume, so this is a real entry.
    cart->transform().setPosition({0.5f, 0, 4.5f});
    Frames(2);
    EXPECT_TRUE(prompt->activeSelf()) << "an untagged collider entering shows nothing new";
    cart->transform().setPosition({0, 0, 20});
    Frames(2);
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_EQ(controller->interactableNearPlayer(), Trigger("Marta")) << "the player still stands there";
}

// Either flag alone would begin the dialogue on contact. With both set, the contact must still
// count once, and the destroying flag must not take the running conversation or the movement lock
// with it.
TEST_F(EventTriggerTest, BothContactFlagsBeginOnceFireTheEventOnceAndTheDialogueOutlivesTheTrigger) {
    BuildWith({Volume("Doorway", {0, 0, 5},
                      {{"activateAndDestroyOnCollision", true},
                       {"activateOnColission", true},
                       {"disableMovement", true},
                       {"dialogueID", 7},
                       {"interactivePopUp", "Prompt"},
                       {"objectsToEnable", {"Triggers/Lamp"}},
                       {"sceneEvent", CountEvent()}},
                      false)});
    // Starts after the build, so the error count below covers only the contact and the trigger's
    // removal.
    LogCapture log;
    MoveTo({0, 0, 5});
    EXPECT_EQ(world->FindByPath("Triggers/Doorway"), nullptr) << "the trigger's object is gone";
    EXPECT_TRUE(runtime().isActive()) << "its dialogue goes on without it";
    EXPECT_EQ(assign->startNodeOverride, 7);
    EXPECT_TRUE(controller->disableMovement);
    EXPECT_EQ(tally->count, 1);
    EXPECT_FALSE(lamp->activeSelf()) << "contact never switches the objects";
    EXPECT_FALSE(prompt->activeSelf()) << "the object's going hid its prompt";
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    FinishReveal();
    EXPECT_EQ(line(), "Seven.");
}

// With activateDialogue off, contact still does the rest of its work. The prompt then follows the
// player in and out, while the event belongs to the entry alone.
TEST_F(EventTriggerTest, AContactTriggerWithoutDialogueStillShowsItsPromptAndFiresItsEvent) {
    BuildWith({Volume("Sign", {0, 0, 5},
                      {{"activateOnColission", true},
                       {"activateDialogue", false},
                       {"interactivePopUp", "Prompt"},
                       {"sceneEvent", CountEvent()}},
                      false)});
    MoveTo({0, 0, 5});
    EXPECT_FALSE(runtime().isActive());
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_EQ(tally->count, 1);
    MoveTo({0, 0, 0});
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_EQ(tally->count, 1) << "leaving fires nothing";
}

// Marta is authored with node 1, whose first line is "Hello.", so "Seven." can only come from the
// override. The reveal is finished first because the whole line is compared.
TEST_F(EventTriggerTest, AnOverriddenNodeIsWhereTheNextInteractionBegins) {
    BuildWith({Marta()});
    Trigger("Marta")->OverrideDialogueID(7);
    MoveTo({0, 0, 5});
    PressInteract();
    FinishReveal();
    EXPECT_EQ(line(), "Seven.");
}

// Switching off a volume the player stands in could look like an exit, and a player's exit ends
// the running dialogue. The two must be told apart, or this trigger would end its own conversation
// at once.
TEST_F(EventTriggerTest, ATriggerThatSwitchesItsOwnVolumeOffKeepsTheDialogueItBegan) {
    BuildWith({Marta({{"objectsToDisable", {"Triggers/Marta"}}})});
    MoveTo({0, 0, 5});
    PressInteract();
    // A wrongly reported exit might only arrive with the following frames, so they are run before
    // the checks.
    Frames(2);
    EXPECT_FALSE(world->FindByPath("Triggers/Marta")->activeSelf());
    EXPECT_TRUE(runtime().isActive()) << "a volume switched off is not the player walking out";
    EXPECT_TRUE(controller->disableMovement);
    EXPECT_EQ(controller->interactableNearPlayer(), nullptr);
}

TEST_F(EventTriggerTest, AMissingNodeIsReportedOnceAtLoadAndTheRestOfTheTriggerWorks) {
    // Capture has to begin before the build, because a bad node is reported while the scene loads.
    LogCapture log;
    BuildWith({Marta(), Volume("Broken", {0, 0, -5},
                               {{"dialogueID", 42},
                                {"disableMovement", true},
                                {"objectsToEnable", {"Triggers/Lamp"}},
                                {"sceneEvent", CountEvent()}})});
    ASSERT_EQ(log.count(LogLevel::Error), 1) << ::testing::PrintToString(log.texts(LogLevel::Error));
    const std::string error = log.texts(LogLevel::Error)[0];
    EXPECT_NE(error.find("EventTrigger on 'Triggers/Broken'"), std::string::npos) << error;
    EXPECT_NE(error.find("dialogue node 42 is not in dialogues/test.json"), std::string::npos) << error;

    // The bad node costs Broken only its conversation and the movement lock that goes with it.
    // Lamp and tally are checked before Marta is used, since she switches the same lamp and counts
    // on the same tally.
    MoveTo({0, 0, -5});
    PressInteract();
    EXPECT_FALSE(runtime().isActive());
    EXPECT_FALSE(controller->disableMovement) << "no conversation, no frozen player";
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_EQ(tally->count, 1);

    MoveTo({0, 0, 5});
    PressInteract();
    EXPECT_TRUE(runtime().isActive()) << "the scene's other triggers play";
    // Still the one report from loading: neither using the broken trigger nor playing Marta adds
    // another.
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

// An override is checked when it is made, not at the next interaction. A bad node stops the
// trigger from beginning dialogues but is not final, as the next good override lifts it.
TEST_F(EventTriggerTest, OverridingToAMissingNodeIsReportedAndAGoodOneRestoresTheDialogue) {
    BuildWith({Marta()});
    EventTrigger* marta = Trigger("Marta");
    LogCapture log;
    marta->OverrideDialogueID(99);
    EXPECT_TRUE(log.contains(LogLevel::Error, "dialogue node 99"));
    EXPECT_FALSE(marta->beginsDialogue());
    marta->OverrideDialogueID(7);
    EXPECT_TRUE(marta->beginsDialogue());
}

TEST_F(EventTriggerTest, ATriggerReadiedWhileOffChecksItsNodeWhenItWakes) {
    // The story gives a trigger its node before switching it on (the fuse taken before Walt asks).
    Json marta = Marta();
    marta["active"] = false;
    BuildWith({marta});
    GameObject* object = world->FindByPath("Triggers/Marta");
    LogCapture log;
    // The trigger has never been awake, so it has not looked for a manager and cannot check the
    // node yet. The override has to be stored quietly and checked on waking, and must not fall
    // back to the authored node 1.
    object->GetComponent<EventTrigger>()->OverrideDialogueID(7);
    EXPECT_EQ(log.count(LogLevel::Error), 0) << "no manager looked for yet is no missing manager";
    object->SetActive(true);
    Frames(1);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    EXPECT_TRUE(Trigger("Marta")->beginsDialogue());
    EXPECT_EQ(Trigger("Marta")->dialogueID, 7);
}

// Uses Build directly because BuildTriggers would put a DialogueManager in the scene. Plain has
// neither the interactable tag nor a contact flag, so nothing could make it begin a dialogue and
// it is not reported.
TEST_F(EventTriggerTest, ASceneWithoutADialogueManagerReportsItsInteractablesOnce) {
    LogCapture log;
    Build("", R"({"name": "Marta", "tag": "InteractableDialogue", "layer": 2, "position": [0, 0, 5], "components": [
                   {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
                   {"type": "EventTrigger", "disableMovement": true}]},
                 {"name": "Plain", "layer": 2, "components": [{"type": "EventTrigger"}]})");
    EXPECT_EQ(log.count(LogLevel::Error), 1) << "only the trigger that could begin a dialogue";
    EXPECT_TRUE(log.contains(LogLevel::Error, "the scene has no DialogueManager"));
    player->transform().setPosition({0, 0, 5});
    Frames(2);
    // Presses interact while standing in Marta's volume. Freezing the player here would be
    // permanent, since no conversation exists whose end would free them.
    Play(R"([{"frame": 1, "key": "e", "down": true}, {"frame": 2, "key": "e", "down": false}])");
    Frames(2);
    EXPECT_FALSE(controller->disableMovement);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

// The event on Chest calls back into Chest's own trigger, which takes its message from the
// LocalizedText on the same object. Crate goes through the same call without that component.
TEST_F(EventTriggerTest, AnItemNotificationPopsTheTriggersLocalizedText) {
    Json chest = Volume("Chest", {0, 0, 5},
                        {{"activateDialogue", false},
                         {"sceneEvent", {{{"target", "Triggers/Chest"}, {"component", "EventTrigger"},
                                          {"method", "ItemGetNotification"}}}}});
    chest["components"].push_back({{"type", "LocalizedText"}, {"category", "items"}, {"key", "rustyKey"}});
    BuildWith({chest, Volume("Crate", {0, 0, -5}, {{"activateDialogue", false}})});
    world->FindByPath("Triggers/Chest")->GetComponent<LocalizedText>()->text = "Rusty key";  // as a switch leaves it
    MoveTo({0, 0, 5});
    PressInteract();
    EXPECT_EQ(notice->text, "Rusty key");

    // Cleared so that "Rusty key" from the first half cannot stand in for a new message: the text
    // stays empty only if Crate really pops nothing.
    notice->SetText("");
    Trigger("Crate")->ItemGetNotification();
    EXPECT_EQ(notice->text, "") << "no LocalizedText on its object: nothing to pop";
}

}  // namespace
}  // namespace unseen::test
