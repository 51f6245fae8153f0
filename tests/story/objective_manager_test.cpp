// Objectives completed by name from scene data: the argument's pieces, the progress notifications and
// their count, and the scene objects switched on every completing call.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene_builder.h"
#include "engine/core/scene_event.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/story/NotificationManager.h"
#include "game/story/ObjectiveManager.h"
#include "tests/story/story_scene.h"
#include "tests/story/story_world.h"

namespace unseen::test {
namespace {

class ObjectivesTest : public StoryWorld {
protected:
    // "Key" (Door, Window; switches Reward on and Barrier off), "Solo" (no sub-objectives) and "Twins"
    // (A, A, B), plus whatever `extraObjectives` adds.
    void BuildLevel(bool withNotifications = true, const std::string& extraObjectives = "",
                    const std::string& extraObjects = "") {
        // The separators differ by side: the notification objects bring a trailing ", " only when
        // they are included, while extraObjectives and extraObjects follow existing items and must
        // start with their own comma.
        Build((withNotifications ? NotificationObjects() + ", " : std::string()) + R"(
          {"name": "Reward", "active": false}, {"name": "Barrier"}, {"name": "Lamp", "active": false},
          {"name": "Objectives", "components": [{"type": "ObjectiveManager", "listName": "Level", "objectives": [
            {"name": "Key", "notifyProgress": true, "subObjectives": [{"name": "Door"}, {"name": "Window"}],
             "objectsToEnable": ["Reward"], "objectsToDisable": ["Barrier"]},
            {"name": "Solo", "objectsToEnable": ["Lamp"]},
            {"name": "Twins", "notifyProgress": true, "subObjectives": [{"name": "A"}, {"name": "A"}, {"name": "B"}]})" +
              extraObjectives + R"(]}]})" + extraObjects);
        manager = Get<ObjectiveManager>("Objectives");
        ASSERT_NE(manager, nullptr);
        Frames(1);
    }
    Objective& objective(const char* name) {
        Objective* o = manager->FindObjective(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // The label's text after a call, with "" standing for "nothing popped".
    std::string popAfter(const std::string& argument) {
        // Null in a level built without notifications, in which case the result is "" whatever the
        // call did.
        TextLabel* label = Get<TextLabel>("HUD/Notification/Text");
        // Cleared beforehand because the label keeps its last text after a pop, and an old message
        // would pass for a new one.
        if (label) label->SetText("");
        manager->SetSubObjectiveAsCompleted(argument);
        return label ? label->text : "";
    }
    bool active(const char* path) { return Object(path)->activeSelf(); }

    ObjectiveManager* manager = nullptr;
};

// The message has to be set by hand: a sub-objective with no message completes without a
// notification. The count is appended to it, so "Open" becomes "Open 1/2" and then "Open 2/2".
TEST_F(ObjectivesTest, SubObjectivesPopProgressAndTheLastCompletesTheObjective) {
    BuildLevel();
    objective("Key").setProgressNotificationMessage("Open");

    EXPECT_EQ(popAfter("Key_Door"), "Open 1/2");
    EXPECT_FALSE(objective("Key").completed);
    EXPECT_FALSE(active("Reward"));
    EXPECT_TRUE(active("Barrier"));
    Frames(2);
    Animator* animator = Get<Animator>("HUD/Notification");
    EXPECT_TRUE(animator->IsInState("Pop")) << "the PopIn trigger fired";

    // The last sub-objective does two things in one call: it pops its own progress and, with none
    // left open, completes the objective and switches the scene objects.
    EXPECT_EQ(popAfter("Key_Window"), "Open 2/2");
    EXPECT_TRUE(objective("Key").completed);
    EXPECT_TRUE(active("Reward"));
    EXPECT_FALSE(active("Barrier"));
    EXPECT_EQ(objective("Key").objectiveProgressionCount(), 2);

    // Again: no notification, the count stays, and the objects are switched once more.
    Object("Reward")->SetActive(false);
    Object("Barrier")->SetActive(true);
    EXPECT_EQ(popAfter("Key_Window"), "");
    EXPECT_EQ(objective("Key").objectiveProgressionCount(), 2);
    EXPECT_TRUE(objective("Key").completed);
    EXPECT_TRUE(active("Reward"));
    EXPECT_FALSE(active("Barrier"));
}

struct ArgumentCase {
    const char* argument;
    bool doorCompleted;
    const char* popped;
};

// Only the first two pieces matter. "Key_Door_Extra" splits into Key, Door and Extra and completes
// Door, while "_Door" gives an empty objective name and "Key_" an empty sub-objective name, so
// neither finds a match.
TEST_F(ObjectivesTest, ArgumentIsSplitAtEveryUnderscore) {
    const ArgumentCase cases[] = {
        {"Key", false, ""},                // no "_": nothing
        {"Key_Door_Extra", true, "Open 1/2"},  // pieces after the second are ignored
        {"Key_Door_", true, "Open 1/2"},
        {"Key_door", false, ""},           // names are case-sensitive
        {"key_Door", false, ""},
        {"Lock_Door", false, ""},          // no such objective
        {"Key_", false, ""},               // an empty sub-objective name matches none here
        {"_Door", false, ""},
        {"", false, ""},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.argument);
        // Completion persists, so every case needs a fresh level. Otherwise Door would stay
        // completed after "Key_Door_Extra", and "Key_Door_" would pop nothing.
        world->DestroyAllObjects();
        BuildLevel();
        objective("Key").setProgressNotificationMessage("Open");
        EXPECT_EQ(popAfter(c.argument), c.popped);
        EXPECT_EQ(objective("Key").subObjectives[0].completed, c.doorCompleted);
        EXPECT_FALSE(objective("Key").subObjectives[1].completed);
        EXPECT_FALSE(objective("Key").completed);
        EXPECT_TRUE(active("Barrier"));
    }
}

// With no sub-objectives nothing can remain open, so the second piece is never matched against a
// name. The underscore is still required, because an argument without one is ignored before any
// lookup.
TEST_F(ObjectivesTest, ObjectiveWithoutSubObjectivesIsCompletedByItsNameAndAnySecondPiece) {
    BuildLevel();
    manager->SetSubObjectiveAsCompleted("Solo");
    EXPECT_FALSE(objective("Solo").completed) << "no \"_\", no change";
    manager->SetSubObjectiveAsCompleted("Solo_whatever");
    EXPECT_TRUE(objective("Solo").completed);
    EXPECT_TRUE(active("Lamp"));
}

// The search does not stop at the first match. Both A entries complete in one call and each pops
// its own message, of which the label shows only the last, so the count moves from 0 to 2.
TEST_F(ObjectivesTest, SameNamedSubObjectivesAreCompletedTogetherEachWithItsNotification) {
    BuildLevel();
    objective("Twins").setProgressNotificationMessage("Pairs");
    EXPECT_EQ(popAfter("Twins_A"), "Pairs 2/3") << "popped 1/3, then 2/3";
    EXPECT_EQ(objective("Twins").objectiveProgressionCount(), 2);
    EXPECT_TRUE(objective("Twins").subObjectives[0].completed);
    EXPECT_TRUE(objective("Twins").subObjectives[1].completed);
    EXPECT_FALSE(objective("Twins").completed);
    EXPECT_EQ(popAfter("Twins_B"), "Pairs 3/3");
    EXPECT_TRUE(objective("Twins").completed);
}

TEST_F(ObjectivesTest, CountCountsShownNotificationsWhileTheTotalIsEverySubObjective) {
    BuildLevel(true, R"(, {"name": "Keys", "subObjectives": [{"name": "Red", "completed": true}, {"name": "Blue"},
                          {"name": "Green"}, {"name": "Gold"}]})");
    Objective& keys = objective("Keys");
    // Completing without a message leaves the count alone, so Blue is done but will never be part
    // of a later "n/4".
    EXPECT_EQ(popAfter("Keys_Blue"), "") << "no message yet: completed silently";
    EXPECT_TRUE(keys.subObjectives[1].completed);
    EXPECT_EQ(keys.objectiveProgressionCount(), 0);

    keys.setProgressNotificationMessage("Keys found");
    EXPECT_EQ(popAfter("Keys_Red"), "") << "authored as completed: not counted again";
    // Two of the four are already completed here, yet this shows 1/4 because it is the first
    // notification shown. Gold then gives 2/4 and completes the objective: completion depends on
    // the sub-objectives' own flags, not on the count reaching the total.
    EXPECT_EQ(popAfter("Keys_Green"), "Keys found 1/4");
    EXPECT_EQ(popAfter("Keys_Gold"), "Keys found 2/4");
    EXPECT_TRUE(keys.completed);
}

// A message is set but there is nothing to show it with. Completion and switching must not depend
// on the notification, and the count stays at 0 because nothing was shown.
TEST_F(ObjectivesTest, WithoutANotificationManagerSubObjectivesCompleteSilently) {
    BuildLevel(false);
    EXPECT_EQ(manager->notificationManagerInScene(), nullptr);
    objective("Key").setProgressNotificationMessage("Open");
    manager->SetSubObjectiveAsCompleted("Key_Door");
    manager->SetSubObjectiveAsCompleted("Key_Window");
    EXPECT_EQ(objective("Key").objectiveProgressionCount(), 0);
    EXPECT_TRUE(objective("Key").completed);
    EXPECT_TRUE(active("Reward"));
}

// No message is set in this test, so both sub-objectives complete silently and the count stays 0
// although the objective is finished.
TEST_F(ObjectivesTest, AnObjectiveWithoutProgressNotificationsShowsNone) {
    // The localization manager gives messages only to objectives with notifyProgress.
    BuildLevel(true, R"(, {"name": "Quiet", "notifyProgress": false, "subObjectives": [{"name": "One"}, {"name": "Two"}]})");
    EXPECT_EQ(popAfter("Quiet_One"), "");
    EXPECT_EQ(popAfter("Quiet_Two"), "");
    EXPECT_EQ(objective("Quiet").objectiveProgressionCount(), 0);
    EXPECT_TRUE(objective("Quiet").completed);
}

// Completing an objective directly marks it and switches its objects but does not touch its
// sub-objectives. They can still be completed one by one afterwards, and the last of them switches
// the objects a second time.
TEST_F(ObjectivesTest, SetObjectiveAsCompletedLeavesSubObjectivesOpenAndALaterFullSetSwitchesAgain) {
    BuildLevel(true, R"(, {"name": "Gate_West", "objectsToEnable": ["Lamp"]})");
    manager->SetObjectiveAsCompleted("Key");
    EXPECT_TRUE(objective("Key").completed);
    EXPECT_FALSE(objective("Key").subObjectives[0].completed);
    EXPECT_FALSE(objective("Key").subObjectives[1].completed);
    EXPECT_TRUE(active("Reward"));

    // Put back to off so that a second switching can be seen.
    Object("Reward")->SetActive(false);
    // Key already counts as completed, but Window is open, so this call must not switch anything.
    // What decides is whether all sub-objectives are done, not the objective's own flag.
    manager->SetSubObjectiveAsCompleted("Key_Door");
    EXPECT_FALSE(active("Reward")) << "one still open: no switching";
    manager->SetSubObjectiveAsCompleted("Key_Window");
    EXPECT_TRUE(active("Reward"));

    // This call takes the name whole. Through SetSubObjectiveAsCompleted the same text would be
    // split and looked up as objective "Gate", which does not exist.
    manager->SetObjectiveAsCompleted("Gate_West");  // any name here, "_" or not
    EXPECT_TRUE(objective("Gate_West").completed);
    EXPECT_TRUE(active("Lamp"));
    manager->SetObjectiveAsCompleted("Nowhere");  // matches nothing: nothing happens
}

// Covers the route content uses: method names and string arguments in a scene file must reach both
// operations. Renaming either method breaks scenes that call it by name.
TEST_F(ObjectivesTest, SceneEventsReachTheCompletionOperations) {
    BuildLevel(true, "", R"(, {"name": "Switch", "components": [{"type": "RectTransform"}, {"type": "Button", "onClick": [
        {"target": "Objectives", "component": "ObjectiveManager", "method": "SetSubObjectiveAsCompleted", "arg": "Key_Door"},
        {"target": "Objectives", "component": "ObjectiveManager", "method": "SetObjectiveAsCompleted", "arg": "Solo"}]}]})");
    const SceneEvent& onClick = Get<Button>("Switch")->onClick;
    // Confirms that both calls were read from the scene, so that a failure below points at the
    // invocation and not at the loading.
    ASSERT_EQ(onClick.calls.size(), 2u);
    onClick.Invoke();
    EXPECT_TRUE(objective("Key").subObjectives[0].completed);
    EXPECT_TRUE(objective("Solo").completed);
}

TEST_F(ObjectivesTest, AGoneObjectIsSkippedWithAWarningAndTheOthersStillSwitch) {
    BuildLevel(true, R"(, {"name": "Both", "objectsToEnable": ["Reward", "Lamp"]})");
    world->Destroy(Object("Reward"));
    // Carries out the destruction now instead of waiting for a frame, so the objective holds a
    // reference to an object that is really gone when it is completed.
    world->FlushDestroyed();
    LogCapture log;
    // Reward is entry 0 and comes first, so a loop that stopped at the missing object would never
    // reach Lamp. The warning names the objective, the list and the index so the entry can be
    // found in the scene.
    manager->SetObjectiveAsCompleted("Both");
    EXPECT_TRUE(active("Lamp"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "objective 'Both' objectsToEnable[0] refers to no object")) << log.texts(LogLevel::Warning).size();
}

// The count belongs to the running game, so a scene that tries to set it must fail to load, with
// an error naming the field, instead of having the value silently ignored.
TEST_F(ObjectivesTest, RuntimeCountsAreRefusedInSceneFiles) {
    SceneBuilder builder(*world);
    std::vector<std::unique_ptr<GameObject>> built;
    std::vector<GameObject*> roots;
    std::string error;
    EXPECT_FALSE(builder.BuildFromJson(Json::parse(R"({"objects": [{"name": "Objectives", "components": [
        {"type": "ObjectiveManager", "objectives": [{"name": "Key", "_objectiveProgressionCount": 3}]}]}]})"),
                                       "objectives.json", built, roots, error));
    EXPECT_NE(error.find("_objectiveProgressionCount"), std::string::npos) << error;
}

}  // namespace
}  // namespace unseen::test
