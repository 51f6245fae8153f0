// Scene files with broken triggers: one error each when the scene loads, naming the file, the
// object and what is wrong, and the scene still plays.
#include "engine/core/log.h"
#include "game/story/DialogueManager.h"
#include "game/story/EventTrigger.h"
#include "tests/flow/flow_world.h"

namespace unseen::test {
namespace {

using BadTriggerContentTest = FlowWorld;

// Both objects are added to the scene's JSON before Load, so the errors come from loading. Their
// texts are compared whole and in order, which ties the wording and the order of reports to this
// test.
TEST_F(BadTriggerContentTest, EachBrokenTriggerIsReportedOnceAndTheSceneStillPlays) {
    level["objects"].push_back(Json::parse(R"({"name": "Broken", "tag": "InteractableDialogue", "layer": 2, "components": [
        {"type": "BoxCollider", "isTrigger": true}, {"type": "EventTrigger", "dialogueID": 42}]})"));
    level["objects"].push_back(Json::parse(R"({"name": "Blind", "layer": 2, "components": [
        {"type": "BoxCollider", "isTrigger": true}, {"type": "CameraTrigger"}]})"));
    LogCapture log;
    Load(1);
    Frames(2);
    const auto errors = log.texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0],
              "scenes/level.json: EventTrigger on 'Broken': dialogue node 42 is not in dialogues/intro.json; it begins "
              "no dialogue");
    EXPECT_EQ(errors[1], "scenes/level.json: CameraTrigger on 'Blind' has no virtualCamera; it raises no camera");

    EXPECT_EQ(sceneName(), "level");
    // The reported trigger must also be harmless in play: BeginInteraction on it starts no
    // conversation, while the dialogue itself can still begin at node 0.
    EXPECT_FALSE(Object("Broken")->GetComponent<EventTrigger>()->beginsDialogue());
    Object("Broken")->GetComponent<EventTrigger>()->BeginInteraction();
    EXPECT_FALSE(Talking()) << "the broken trigger begins nothing";
    dialogue().BeginByTrigger(0, false);
    EXPECT_TRUE(Talking()) << "the scene's dialogue plays";
    // Counted again at the end, so that using the broken trigger is shown to add no further error
    // to the two from loading.
    EXPECT_EQ(log.count(LogLevel::Error), 2);
}

}  // namespace
}  // namespace unseen::test
