// The dialogue manager on screen: the reveal, completing and advancing lines, choices on buttons,
// the begin operations, language changes, voice, restarts and the end.
#include "engine/core/log.h"
#include "dialogue_screen_world.h"

namespace unseen::test {
namespace {

using V = std::vector<std::string>;
using DialogueManagerTest = DialogueScreenWorld;

// Node 1 is an NPC node with two lines and the tag "Marta", and leads to the choices in node 2.
// Each choice leads to node 3, which has no way on, so advancing past its line ends the
// conversation.
Json TwoLinesThenChoices(int choices) {
    std::vector<Json> list;
    for (int k = 0; k < choices; ++k) list.push_back(Choice("Choice " + std::to_string(k), 3));
    Json first = Npc(1, {Line("Hi there", "sounds/voice_blip.ogg"), Line("Second line.")}, 2);
    first["tag"] = "Marta";
    return Graph(1, {first, Player(2, list), Npc(3, {Line("After the choice.")})});
}

TEST_F(DialogueManagerTest, HiThereIsDrawnInEightStepsTwoHundredthsOfASecondApart) {
    BuildStory(TwoLinesThenChoices(3));
    // A reveal step of 0.02 s spans five of these 0.004 s frames. A letter can land a frame early
    // or late, hence the tolerance of 0.0045 below, just over one frame.
    world->time().fixedDeltaTime = 0.004f;
    manager->BeginByTrigger(1, true);
    // The begin call draws the first letter itself, so the list starts with "H" before any frame
    // has run.
    V steps{line()};
    std::vector<double> at{world->time().time};
    while (manager->isRevealing() && steps.size() < 50) {
        Frames(1);
        if (line() != steps.back()) {
            steps.push_back(line());
            at.push_back(world->time().time);
        }
    }
    EXPECT_EQ(steps, (V{"H", "Hi", "Hi ", "Hi t", "Hi th", "Hi the", "Hi ther", "Hi there"}));
    for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 0.02, 0.0045) << "step " << i;
    EXPECT_FALSE(manager->isRevealing());
    EXPECT_EQ(line(), "Hi there");
}

// The words of "a  b" are "a", an empty one and "b", so the second space appears in a step of its
// own. The Devanagari line is two code points but must show as one step.
TEST_F(DialogueManagerTest, WordsKeepTheirSpacesAndMarksStayWithTheirLetter) {
    // Two spaces give an empty word (a step of its own); a Devanagari vowel sign joins its consonant.
    BuildStory(Graph(1, {Npc(1, {Line("a  b"), Line("कि")})}));
    world->time().fixedDeltaTime = 0.004f;
    for (const V& expected : {V{"a", "a ", "a  ", "a  b"}, V{"कि"}}) {
        // The one-step expectation belongs to the second line. The first line is fully revealed by
        // then, so a single CallNext advances to it.
        if (expected.size() == 1) manager->CallNext();
        else manager->BeginByTrigger(1, false);
        V steps{line()};
        while (manager->isRevealing()) {
            Frames(1);
            if (line() != steps.back()) steps.push_back(line());
        }
        EXPECT_EQ(steps, expected);
    }
}

TEST_F(DialogueManagerTest, APressDuringARevealShowsTheWholeLineAndTheNextAdvances) {
    BuildStory(TwoLinesThenChoices(3));
    manager->BeginByInteraction(1, true);
    // A few frames only, so that the reveal is under way but not finished when the press comes.
    Frames(3);
    ASSERT_TRUE(manager->isRevealing());
    manager->NextByInput();
    EXPECT_EQ(line(), "Hi there");
    EXPECT_FALSE(manager->isRevealing());
    // Long enough for a reveal that was still running to write a shorter text over the finished
    // line.
    Frames(20);
    EXPECT_EQ(line(), "Hi there") << "the stopped reveal writes no more";
    manager->NextByInput();
    EXPECT_EQ(runtime().currentNode()->currentLineIndex, 1);
    EXPECT_EQ(line(), "S") << "the next line starts from an empty label";
    EXPECT_TRUE(manager->isRevealing());
}

TEST_F(DialogueManagerTest, NextByInputWithNoConversationDoesNothing) {
    BuildStory(TwoLinesThenChoices(3));
    // Captured after the build, so only what the press logs is counted.
    LogCapture log;
    manager->NextByInput();
    EXPECT_FALSE(runtime().isActive());
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

// There are four buttons. With three choices the fourth button is hidden; with five, the fifth
// choice gets no button and is left out.
TEST_F(DialogueManagerTest, ChoicesFillTheButtonsThereAreAndSelectTheFirst) {
    struct Case {
        int lines;
        V shownTexts;
        std::vector<bool> buttons;
    };
    for (const Case& c : {Case{3, {"Choice 0", "Choice 1", "Choice 2"}, {true, true, true, false}},
                          Case{5, {"Choice 0", "Choice 1", "Choice 2", "Choice 3"}, {true, true, true, true}}}) {
        SCOPED_TRACE(std::to_string(c.lines) + " choices");
        BuildStory(TwoLinesThenChoices(c.lines));
        // Begins right at the choices, so no NPC node has run in this conversation.
        manager->BeginByTrigger(2, true);
        EXPECT_TRUE(shown(playerPanel));
        EXPECT_TRUE(shown(npcPanel)) << "the NPC's last line stays above the choices";
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(buttonShown(k), c.buttons[k]) << "button " << k;
            if (k < static_cast<int>(c.shownTexts.size())) EXPECT_EQ(choiceLabels[k]->text, c.shownTexts[k]);
        }
        // The selected object is the button, which is the label's parent.
        EXPECT_EQ(events->currentSelectedGameObject(), choiceLabels[0]->gameObject().parent());
        // The third button, as its click does.
        choiceLabels[2]->gameObject().parent()->GetComponent<Button>()->Press();
        EXPECT_EQ(runtime().currentNode()->nodeId, 3);
        EXPECT_FALSE(shown(playerPanel));
        // The next case builds its story in the same world, so the conversation is ended and the
        // objects are removed first.
        manager->EndDialogue();
        world->DestroyAllObjects();
    }
}

TEST_F(DialogueManagerTest, AnInteractionDuringAConversationAdvancesAnNpcNodeButNotChoices) {
    BuildStory(TwoLinesThenChoices(3));
    manager->BeginByInteraction(1, true);
    EXPECT_TRUE(controller->disableMovement);
    // Without this the second interaction would find a running reveal and could only complete the
    // line, not advance it.
    FinishReveal();
    manager->BeginByInteraction(7, true);
    EXPECT_EQ(runtime().currentNode()->currentLineIndex, 1) << "an NPC node moves on";
    // The interaction's own node is not lost: 7 is kept as the start for a later begin, while the
    // running conversation just moves to its next line.
    EXPECT_EQ(assign->startNodeOverride, 7);
    manager->CallNext();  // completes the second line
    manager->CallNext();  // on to the choices
    ASSERT_TRUE(runtime().currentNode()->isPlayerNode);
    manager->BeginByInteraction(1, true);
    EXPECT_TRUE(runtime().currentNode()->isPlayerNode) << "choices wait for a choice";
    EXPECT_EQ(runtime().currentNode()->nodeId, 2);
}

TEST_F(DialogueManagerTest, ATriggerDuringAConversationOnlyChangesTheNextStart) {
    BuildStory(TwoLinesThenChoices(3), 4, true);
    GameObject* touch = world->FindByPath("TouchControls");
    manager->BeginByTrigger(1, true);
    EXPECT_TRUE(controller->disableMovement);
    EXPECT_TRUE(touch->activeSelf()) << "a trigger freezes by the flag alone";
    manager->BeginByTrigger(3, true);
    // The conversation stays at node 1 while the override already holds 3, so a trigger neither
    // advances nor restarts it.
    EXPECT_EQ(runtime().currentNode()->nodeId, 1);
    EXPECT_EQ(assign->startNodeOverride, 3);
    manager->EndDialogue();
    manager->BeginByTrigger(3, false);
    EXPECT_EQ(runtime().currentNode()->nodeId, 3) << "the next begin starts there";
}

// In these tests the German text is the English one with "German: " in front. Its first letter
// differs from the old line's "H", which makes a redraw visible at once.
TEST_F(DialogueManagerTest, ALanguageChangeMidLineRedrawsFromAnEmptyLabelAndRestartsTheVoice) {
    Json voiced = Line("Hello there, friend.");
    voiced["voice"] = {{"English", "sounds/voice_blip.ogg"}, {"German", "sounds/step_a.ogg"}};
    BuildStory(Graph(1, {Npc(1, {voiced})}));
    runtime().SetLocalizationEnabled(true);
    manager->BeginByTrigger(1, true);
    ASSERT_TRUE(voice->isPlaying());
    EXPECT_EQ(voice->clip->path(), "sounds/voice_blip.ogg");
    // Lets the reveal and the voice get some way in, so that both visibly start over at the
    // change.
    Frames(12);
    ASSERT_TRUE(manager->isRevealing());
    runtime().SetLanguage("German");
    EXPECT_EQ(line(), "G") << "from an empty label, in the new language";
    EXPECT_EQ(voice->clip->path(), "sounds/step_a.ogg");
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_LT(voice->time(), 0.05f) << "the voice starts over";
    const std::string german = "German: Hello there, friend.";
    // The bound keeps a reveal that never ends from hanging the test; the German line has only 28
    // characters.
    for (int i = 0; i < 200 && manager->isRevealing(); ++i) {
        Frames(1);
        // rfind from position 0 tests for a prefix: whatever the label shows must be the start of
        // the German line. A leftover English reveal would break this on its first write.
        ASSERT_EQ(german.rfind(line(), 0), 0u) << "only the new reveal writes the label: " << line();
    }
    EXPECT_EQ(line(), german);
}

TEST_F(DialogueManagerTest, TheTagShowsWithTaggedNodesAndStaysUntilTheEnd) {
    Json untagged = Npc(3, {Line("No tag here.")});
    Json graph = TwoLinesThenChoices(3);
    // Index 2 is the place in the list, counted from zero; the node there has id 3.
    graph["nodes"][2] = untagged;
    BuildStory(graph);
    EXPECT_FALSE(shown(&tagText->gameObject()));
    manager->BeginByTrigger(1, true);
    EXPECT_TRUE(shown(&tagText->gameObject()));
    EXPECT_EQ(tagText->text, "Marta");
    manager->SetPlayerChoice(0);  // not at choices yet: the index moves the NPC node on
    // After the move to the second line, the first call completes its reveal and the second goes
    // on to the choices.
    manager->CallNext();
    manager->CallNext();
    manager->SetPlayerChoice(1);
    ASSERT_EQ(runtime().currentNode()->nodeId, 3);
    EXPECT_TRUE(shown(&tagText->gameObject())) << "a node without a tag keeps the last one";
    EXPECT_EQ(tagText->text, "Marta");
}

TEST_F(DialogueManagerTest, TheEndHidesTheDialogueAndFreesThePlayerAndALaterBeginStartsAfresh) {
    BuildStory(Graph(1, {Npc(1, {Line("Only line.")})}));
    manager->BeginByInteraction(1, true);
    FinishReveal();
    // This press only ends the conversation because the reveal has finished; during a reveal it
    // would just complete the line.
    manager->NextByInput();  // no way on: the end notification
    EXPECT_FALSE(runtime().isActive());
    EXPECT_FALSE(shown(npcPanel));
    EXPECT_FALSE(shown(playerPanel));
    EXPECT_FALSE(shown(&tagText->gameObject()));
    EXPECT_FALSE(controller->disableMovement);
    Vec3 start = position();
    // The key is pressed and not released, so the player walks for all of the following frames.
    Play(R"([{"frame": 1, "key": "w", "down": true}])");
    Frames(20);
    EXPECT_GT((position() - start).magnitude(), 0.3f) << "the player walks again";
    manager->BeginByTrigger(1, true);
    EXPECT_TRUE(runtime().isActive());
    EXPECT_EQ(line(), "O");
    EXPECT_TRUE(shown(npcPanel));
}

// Node 2 calls BeginActionNode(5) on the manager while it is still handling the press that left
// node 1. One press therefore ends the old conversation and starts a new one at node 5.
TEST_F(DialogueManagerTest, ARestartFromAnActionNodeStopsTheRevealAndLeavesThePlayerFree) {
    BuildStory(Graph(1, {Npc(1, {Line("Before the restart.")}, 2),
                         Action(2, "BeginActionNode", 5, -1, "Dialogue", "DialogueManager"),
                         Npc(5, {Line("After the restart.")})}));
    manager->BeginByInteraction(1, true);
    FinishReveal();
    manager->NextByInput();
    EXPECT_EQ(runtime().currentNode()->nodeId, 5);
    EXPECT_TRUE(runtime().isActive());
    EXPECT_TRUE(shown(npcPanel));
    EXPECT_FALSE(controller->disableMovement) << "the restart's end gives movement back";
    const std::string after = "After the restart.";
    while (manager->isRevealing()) {
        Frames(1);
        // The two lines start with different letters, so any write from the old reveal fails the
        // prefix test.
        ASSERT_EQ(after.rfind(line(), 0), 0u) << line();
    }
    EXPECT_EQ(line(), after);
}

// Switching off must clean up as EndDialogue does, or a player frozen by the interaction would
// stay frozen with no manager left to free them.
TEST_F(DialogueManagerTest, SwitchingTheManagerOffEndsTheConversation) {
    BuildStory(TwoLinesThenChoices(3));
    manager->BeginByInteraction(1, true);
    manager->gameObject().SetActive(false);
    EXPECT_FALSE(runtime().isActive());
    EXPECT_FALSE(shown(npcPanel));
    EXPECT_FALSE(controller->disableMovement);
}

// The freeze is applied even though the start node does not exist, and the failure does not undo
// it. EndDialogue has to be called to give movement back, and it does so although no line was ever
// shown.
TEST_F(DialogueManagerTest, AFailedBeginLeavesThePlayerFrozenUntilTheEnd) {
    BuildStory(TwoLinesThenChoices(3));
    LogCapture log;
    manager->BeginByInteraction(42, true);
    EXPECT_TRUE(log.contains(LogLevel::Error, "dialogues/test.json has no node 42"));
    EXPECT_FALSE(shown(npcPanel));
    EXPECT_TRUE(controller->disableMovement);
    manager->EndDialogue();
    EXPECT_FALSE(controller->disableMovement);
    EXPECT_FALSE(runtime().isActive());
}

}  // namespace
}  // namespace unseen::test
