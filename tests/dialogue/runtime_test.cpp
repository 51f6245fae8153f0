// The dialogue runtime over graphs read from files: walking NPC, player and action nodes, its
// refusals at run time, restarts from inside its own notifications and the language switch.
#include "dialogue_fixture.h"

namespace unseen::test {
namespace {

using V = std::vector<std::string>;
using RuntimeTest = DialogueWorld;

// Node 1 has two lines and leads to the choices of node 2. "A friend." goes 3 -> action 5 -> 6 and
// stops there, "Nobody." goes to 4 and stops, and "Leave." has no connection at all.
Json Conversation() {
    return Graph(1, {Npc(1, {Line("Hello."), Line("Who are you?")}, 2),
                     Player(2, {Choice("A friend.", 3), Choice("Nobody.", 4), Choice("Leave.")}),
                     Npc(3, {Line("Good.")}, 5), Action(5, "SetCount", 7, 6), Npc(6, {Line("Done.")}),
                     Npc(4, {Line("Then go.")})});
}

TEST_F(RuntimeTest, WalksLinesChoicesAndActionsToTheEnd) {
    load(Conversation());
    ASSERT_TRUE(begin());
    EXPECT_TRUE(runtime().isActive());
    EXPECT_EQ(journal, V{"npc 1[0] Hello."}) << "the first node is published inside Begin";
    runtime().Advance();
    runtime().Advance();
    EXPECT_EQ(journal, (V{"npc 1[0] Hello.", "npc 1[1] Who are you?", "player 2: A friend. | Nobody. | Leave."}));
    EXPECT_EQ(runtime().currentNode()->currentLineIndex, 0);
    // On a player node currentLineIndex is the choice. The caller writes it before Advance, and 0
    // leads to node 3 here.
    runtime().currentNode()->currentLineIndex = 0;
    runtime().Advance();
    runtime().Advance();  // node 3's only line: on through the action to node 6
    EXPECT_EQ(stage()->calls, V{"SetCount 7"});
    EXPECT_EQ(journal.back(), "npc 6[0] Done.");
    // Node 6 has no way on, so Advance publishes `ended` in place of a new node and marks the data
    // as the end. The conversation still counts as running until End is called.
    runtime().Advance();
    EXPECT_EQ(journal.back(), "end 6");
    EXPECT_TRUE(runtime().currentNode()->isEnd);
    EXPECT_TRUE(runtime().isActive()) << "active until told to end";
    runtime().Advance();
    EXPECT_EQ(journal.back(), "end 6") << "still no way on";
    // End drops the current node, so a pointer from currentNode must be fetched again after it.
    runtime().End();
    EXPECT_FALSE(runtime().isActive());
    EXPECT_EQ(runtime().currentNode(), nullptr);
}

TEST_F(RuntimeTest, AChoiceFollowsItsOwnConnectionAndAChoiceWithoutOneEnds) {
    load(Conversation());
    struct Case {
        int choice;
        std::string after;
    };
    // Both cases start directly at the player node through the override. Choice 1 leads to node 4;
    // choice 2 has no connection, so the end is published for node 2 itself.
    for (const Case& c : {Case{1, "npc 4[0] Then go."}, Case{2, "end 2"}}) {
        journal.clear();
        ASSERT_TRUE(begin(2));
        runtime().currentNode()->currentLineIndex = c.choice;
        runtime().Advance();
        EXPECT_EQ(journal.back(), c.after) << "choice " << c.choice;
        // Begin refuses while a conversation is running, so each case has to end its own before
        // the next begins.
        runtime().End();
    }
}

TEST_F(RuntimeTest, BeginsAtTheOverrideOrTheStartNode) {
    load(Conversation());
    ASSERT_TRUE(begin(4));
    EXPECT_EQ(journal, V{"npc 4[0] Then go."});
    runtime().End();
    EXPECT_EQ(assign()->startNodeOverride, 4) << "the runtime leaves the override as it is";
    journal.clear();
    // -1 means no override, so the graph's own start, node 1, is used.
    ASSERT_TRUE(begin(-1));
    EXPECT_EQ(journal, V{"npc 1[0] Hello."});
}

TEST_F(RuntimeTest, ActionNodesAtTheStartAreCarriedOutWithTheirArguments) {
    // The chain 10 -> 11 -> 12 -> 13 -> 14 -> 1 runs inside Begin, and the journal sees only node
    // 1. Node 14 passes the whole number 2 to a float parameter. std::to_string writes six
    // decimals, hence "0.500000" and "2.000000".
    load(Graph(10, {Action(10, "Ping", Json(), 11), Action(11, "SetFlag", true, 12), Action(12, "SetRatio", 0.5, 13),
                    Action(13, "Say", "hi", 14), Action(14, "SetRatio", 2, 1), Npc(1, {Line("Here.")}, 15),
                    Action(15, "SetCount", 3)}));
    ASSERT_TRUE(begin());
    EXPECT_EQ(stage()->calls, (V{"Ping", "SetFlag true", "SetRatio 0.500000", "Say hi", "SetRatio 2.000000"}))
        << "an integer is taken where a number is wanted";
    EXPECT_EQ(journal, V{"npc 1[0] Here."});
    // Node 1 has a single line, so this Advance leaves it for action 15, which has no `next`. The
    // end carries the last node shown, 1, and not the action's number.
    runtime().Advance();
    EXPECT_EQ(stage()->calls.back(), "SetCount 3");
    EXPECT_EQ(journal.back(), "end 1") << "an action with no way on ends the conversation";
}

TEST_F(RuntimeTest, RefusalsAtRunTimeLogTheirReasonAndPublishNothing) {
    load(Conversation());
    LogCapture log;
    runtime().Advance();
    EXPECT_TRUE(log.contains(LogLevel::Error, "nothing to advance; no conversation is running"));

    // The unknown start node is found after the conversation has become active. Begin returns
    // false, yet End is needed before another Begin can succeed.
    EXPECT_FALSE(begin(99));
    EXPECT_TRUE(log.contains(LogLevel::Error, "dialogues/d.json has no node 99"));
    EXPECT_TRUE(runtime().isActive()) << "the dialogue was there; only its start node was not";
    EXPECT_TRUE(journal.empty());
    runtime().End();

    ASSERT_TRUE(begin());
    journal.clear();
    // The helper writes the override into the component before Begin refuses, so it is the
    // runtime's state that must stay unchanged here, not the component's.
    EXPECT_FALSE(begin(4));
    EXPECT_TRUE(log.contains(LogLevel::Error, "a conversation is still running (dialogues/d.json: node 1)"));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(runtime().currentNode()->nodeId, 1) << "the running conversation is untouched";
    runtime().End();

    // An assignment without a graph is refused before anything becomes active, unlike the unknown
    // node above, so no End is needed after it.
    assign()->dialogue = DialogueGraphRef();
    EXPECT_FALSE(begin());
    EXPECT_TRUE(log.contains(LogLevel::Error, "the DialogueAssign on 'Talker' has no dialogue"));
    EXPECT_FALSE(runtime().isActive());
    EXPECT_TRUE(journal.empty());
}

TEST_F(RuntimeTest, AChoiceOutsideTheNodesChoicesIsRefusedAndTheChoicesStay) {
    load(Conversation());
    ASSERT_TRUE(begin(2));
    journal.clear();
    LogCapture log;
    // Node 2 has choices 0 to 2, so 3 is the first index past the end and -1 lies just below the
    // range.
    for (int bad : {3, -1}) {
        // The index is written straight into the published data, so a bad value can be noticed
        // only when Advance reads it.
        runtime().currentNode()->currentLineIndex = bad;
        runtime().Advance();
        EXPECT_TRUE(log.contains(LogLevel::Error, "dialogues/d.json: node 2: there is no choice " + std::to_string(bad)));
        EXPECT_TRUE(journal.empty());
        EXPECT_EQ(runtime().currentNode()->currentLineIndex, 0) << "the index goes back to what was published";
    }
    runtime().currentNode()->currentLineIndex = 1;
    runtime().Advance();
    EXPECT_EQ(journal, V{"npc 4[0] Then go."}) << "a good choice afterwards still works";
}

TEST_F(RuntimeTest, AnActionRestartingTheConversationReplacesTheWalkThatRanIt) {
    // Restart calls End and Begin while the walk that reached node 2 is still under way. When the
    // call returns, that outer walk must drop its own connection to node 3, or node 3 would be
    // published after node 5.
    load(Graph(1, {Npc(1, {Line("One.")}, 2), Action(2, "Restart", 5, 3), Npc(3, {Line("Never shown.")}),
                   Npc(5, {Line("Five.")})}));
    ASSERT_TRUE(begin());
    runtime().Advance();
    EXPECT_EQ(journal, (V{"npc 1[0] One.", "npc 5[0] Five."}));
    EXPECT_EQ(runtime().currentNode()->nodeId, 5);
    EXPECT_TRUE(runtime().isActive());
}

TEST_F(RuntimeTest, AnActionEndingTheConversationStopsTheWalk) {
    // Finish ends the conversation from within the walk, so the connection to node 3 must not be
    // followed. The journal also has no "end" entry: End itself does not publish `ended`.
    load(Graph(1, {Npc(1, {Line("One.")}, 2), Action(2, "Finish", Json(), 3), Npc(3, {Line("Never shown.")})}));
    ASSERT_TRUE(begin());
    runtime().Advance();
    EXPECT_EQ(journal, V{"npc 1[0] One."});
    EXPECT_FALSE(runtime().isActive());
}

TEST_F(RuntimeTest, ActionsThatKeepRestartingAreCutOffWithOneError) {
    // The nodes have no `next`, so the check for action rings at load finds nothing. The loop
    // exists only through the calls: 1 restarts at 2, 2 restarts at 1, each Begin nested inside
    // the action before it.
    load(Graph(1, {Action(1, "Restart", 2), Action(2, "Restart", 1)}));
    LogCapture log;
    begin();
    // Many nested walks unwind after the cut, and just one of them may report it.
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "actions keep restarting the conversation"));
    // The cut still publishes an end, so listeners learn that the conversation is over. Which node
    // it names is left open.
    EXPECT_EQ(journal.back().rfind("end", 0), 0u) << journal.back();
}

TEST_F(RuntimeTest, ListenersMayEndOrRestartFromInsideTheirNotification) {
    load(Conversation());
    // A listener connected before the journal's restarts the conversation at node 4 when node 3 shows;
    // later listeners of that same notification must not crash on the replaced data.
    std::vector<std::string> seen;
    // The number is recorded before the restart, so the nested notification for node 4 comes after
    // it and `seen` reads 2, 3, 4. The outer Advance then returns to a conversation that has been
    // replaced, and must leave node 4 current.
    Subscription restart = runtime().nodeChanged.Subscribe([&](DialogueNodeData& d) {
        seen.push_back(std::to_string(d.nodeId));
        if (d.nodeId == 3) {
            runtime().End();
            begin(4);
        }
    });
    // End does not publish `ended`, so this listener is not called again by its own call.
    Subscription endInside = runtime().ended.Subscribe([&](DialogueNodeData&) { runtime().End(); });
    ASSERT_TRUE(begin(2));
    runtime().currentNode()->currentLineIndex = 0;
    runtime().Advance();
    EXPECT_EQ(runtime().currentNode()->nodeId, 4);
    EXPECT_EQ(seen, (V{"2", "3", "4"}));
    runtime().Advance();  // node 4 has no way on: the end listener ends it from inside
    EXPECT_FALSE(runtime().isActive());
    EXPECT_EQ(journal.back(), "end 4");
}

TEST_F(RuntimeTest, LanguageSwitchRepublishesTheCurrentNodeKeepingItsLine) {
    load(Graph(1, {Npc(1, {Line("Hello.", "sounds/en.ogg"), Line("Bye.")})}));
    ASSERT_TRUE(begin());
    runtime().Advance();
    journal.clear();
    std::vector<std::string> order;
    Subscription a = runtime().nodeChanged.Subscribe([&](DialogueNodeData&) { order.push_back("node"); });
    Subscription b = runtime().languageChanged.Subscribe([&] { order.push_back("language"); });

    LogCapture log;
    runtime().SetLanguage("German");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "localization is not enabled"));
    EXPECT_EQ(runtime().language(), "English");
    EXPECT_TRUE(order.empty());

    runtime().SetLocalizationEnabled(true);
    runtime().SetLanguage("German");
    EXPECT_EQ(runtime().language(), "German");
    EXPECT_EQ(journal, V{"npc 1[1] German: Bye."});
    // The node is published before languageChanged, so a listener to the latter already finds the
    // current node in the new language.
    EXPECT_EQ(order, (V{"node", "language"}));
    // All lines of the node are switched, including the one already passed, not just the current
    // one.
    EXPECT_EQ(runtime().currentNode()->lines[0], "German: Hello.");

    runtime().SetLanguage("Klingon");
    EXPECT_TRUE(log.contains(LogLevel::Error, "unknown language 'Klingon'"));
    EXPECT_EQ(runtime().language(), "German");
    // An unknown language must not republish either; the single entry is still the German one.
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(RuntimeTest, VoiceClipsAndExtraDataFollowTheLanguage) {
    Json line = Line("Hello.");
    // Here the voice is given per language, unlike the single path that Line writes, and only two
    // languages have a clip.
    line["voice"] = {{"English", "sounds/hello_en.ogg"}, {"Japanese", "sounds/hello_jp.ogg"}};
    line["extra"] = "calm";
    Json tagged = Npc(1, {line, Line("Quiet line.")});
    tagged["tag"] = "Marta";
    load(Graph(1, {tagged}));
    runtime().SetLocalizationEnabled(true);
    ASSERT_TRUE(begin());
    // The same pointer is read after each language switch and after the Advance within node 1, so
    // the runtime must update this data in place.
    DialogueNodeData* d = runtime().currentNode();
    ASSERT_TRUE(d->currentVoiceClip());
    EXPECT_EQ(d->currentVoiceClip()->path(), "sounds/hello_en.ogg");
    EXPECT_EQ(d->currentExtraData(), "calm");
    EXPECT_EQ(d->tag, std::optional<std::string>("Marta"));
    runtime().SetLanguage("Japanese");
    EXPECT_EQ(d->currentVoiceClip()->path(), "sounds/hello_jp.ogg");
    runtime().SetLanguage("Korean");
    EXPECT_EQ(d->currentVoiceClip(), nullptr) << "no clip in that language";
    // The second line has neither voice nor extra data: the clip is null, but the extra data is an
    // empty string that callers can use without a check.
    runtime().Advance();
    EXPECT_EQ(d->currentVoiceClip(), nullptr);
    EXPECT_EQ(d->currentExtraData(), "") << "never absent";
}

TEST_F(RuntimeTest, TheAssignmentGoingAwayDoesNotStrandTheRuntime) {
    load(Graph(1, {Npc(1, {Line("One.")}, 2), Action(2, "Ping", Json(), 3), Npc(3, {Line("Three.")})}));
    ASSERT_TRUE(begin());
    // Only the object with the assignment is destroyed. The stage is still there, yet the action
    // is skipped, and the walk goes on over node 2 to node 3.
    world.Destroy(world.FindByPath("Talker"));
    world.FlushDestroyed();
    LogCapture log;
    runtime().Advance();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "the assignment is gone; the action is skipped"));
    EXPECT_EQ(journal.back(), "npc 3[0] Three.") << "the graph itself stays with the conversation";
}

}  // namespace
}  // namespace unseen::test
