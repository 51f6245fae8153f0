// Dialogue files as writers make them: what a scene using a bad one is told, and the game's own
// dialogues.
#include <filesystem>

#include "dialogue_fixture.h"

namespace unseen::test {
namespace {

using GraphFileTest = DialogueWorld;

// The line comes in by value, so the erase touches a copy and the caller's line keeps its
// languages.
Json WithoutLanguage(Json line, const std::string& lang) {
    line["text"].erase(lang);
    return line;
}

// One refused document. The cases share a loop, so `what` is the label a failure prints. `message`
// is searched for as a part of the error, so it may stop early, as "node 1: Stagehand.Aim takes"
// does.
struct BadGraph {
    const char* what;
    Json doc;
    const char* message;  // after "dialogues/bad.json: "
};

// Each document breaks one rule and is otherwise complete, so the message can come from that rule
// alone. Indexes in the messages count from 0: in the dangling choice, "a" leads to node 1, which
// exists, and "b" is choice [1].
std::vector<BadGraph> BadGraphs() {
    // The extra language sits on top of a full set, so the refusal cannot be about a missing one.
    Json unknownLanguage = Line("Hi.");
    unknownLanguage["text"]["Klingon"] = "nuqneH";
    // The ring runs 2 -> 3 -> 2 through action nodes only. Such nodes are carried out without
    // waiting for Advance, so a walk entering the ring from node 1 would find no place to stop.
    return {
        {"dangling connection", Graph(1, {Npc(1, {Line("Hi.")}, 9)}), "node 1: \"next\" names node 9, which does not exist"},
        {"dangling choice", Graph(1, {Player(1, {Choice("a", 1), Choice("b", 8)})}),
         "node 1: choice [1]: \"next\" names node 8, which does not exist"},
        {"duplicate node number", Graph(1, {Npc(1, {Line("Hi.")}), Npc(1, {Line("Again.")})}),
         "node 1: the node number is used twice"},
        {"no start node", Json{{"nodes", {Npc(1, {Line("Hi.")})}}}, "needs a \"start\""},
        {"start node missing", Graph(4, {Npc(1, {Line("Hi.")})}), "the start node 4 does not exist"},
        {"line missing a language", Graph(1, {Npc(1, {Line("Hi."), WithoutLanguage(Line("Bye."), "Hindi")})}),
         "node 1: line [1]: \"text\" has no \"Hindi\""},
        {"unknown language", Graph(1, {Npc(1, {unknownLanguage})}), "node 1: line [0]: \"text\": unknown language 'Klingon'"},
        {"no choices", Graph(1, {Player(1, {})}), "node 1: needs a list of \"choices\", at least one"},
        {"unknown node type", Graph(1, {Json{{"id", 1}, {"type", "narrator"}}}), "node 1: unknown \"type\" 'narrator'"},
        {"no object", Graph(1, {Action(1, "Ping", Json(), -1, "Nobody")}), "node 1: no object named 'Nobody' in the scene"},
        {"no component", Graph(1, {Action(1, "Ping", Json(), -1, "Stage", "Juggler")}),
         "node 1: unknown component type 'Juggler'"},
        {"component not on the object", Graph(1, {Action(1, "Ping", Json(), -1, "Talker")}), "node 1: object 'Talker' has no Stagehand"},
        {"no operation", Graph(1, {Action(1, "Dance")}), "node 1: unknown operation Stagehand.Dance"},
        {"wrong argument type", Graph(1, {Action(1, "SetCount", "seven")}), "node 1: SetCount takes an integer, got a text"},
        {"missing argument", Graph(1, {Action(1, "SetCount")}), "node 1: Stagehand.SetCount takes int, and the node has no \"arg\""},
        {"argument to none", Graph(1, {Action(1, "Ping", true)}), "node 1: Stagehand.Ping takes no argument"},
        {"argument kind dialogues cannot pass", Graph(1, {Action(1, "Aim", 1)}), "node 1: Stagehand.Aim takes"},
        {"actions in a ring", Graph(1, {Npc(1, {Line("Hi.")}, 2), Action(2, "Ping", Json(), 3), Action(3, "Ping", Json(), 2)}),
         "node 2: action nodes lead back to it"},
    };
}

TEST_F(GraphFileTest, ABadGraphRefusesTheSceneWithOneMessageNamingTheFileAndTheNode) {
    for (const BadGraph& bad : BadGraphs()) {
        // Every case writes the same file name, so the store is cleared before the build; nothing
        // loaded for the case before can then answer for this one.
        writeDialogue("bad.json", bad.doc);
        assets.Clear();
        std::string error;
        EXPECT_FALSE(buildScene("bad.json", error)) << bad.what;
        EXPECT_NE(error.find(std::string("dialogues/bad.json: ") + bad.message), std::string::npos)
            << bad.what << "\n  got: " << error;
        // rfind with position 0 can match only at the very start, so a result of 0 means the error
        // begins with this text. The file and node may come anywhere after it.
        EXPECT_EQ(error.rfind("scenes/test.json: object 'Talker': component 'DialogueAssign': field 'dialogue'", 0), 0u)
            << bad.what << ": the scene and the field lead the message\n  got: " << error;
        // A refused build returns before Adopt, so the world stays empty and the next case starts
        // from the same bare world.
        EXPECT_EQ(assign(), nullptr) << bad.what << ": nothing of the scene is built";
    }
}

// One file is there but ends in the middle of its node list, the other was not written at all.
TEST_F(GraphFileTest, BrokenJsonAndMissingFilesAreRefusedByName) {
    content.write("dialogues/broken.json", "{\"start\": 1, \"nodes\": [");
    std::string error;
    EXPECT_FALSE(buildScene("broken.json", error));
    EXPECT_NE(error.find("dialogues/broken.json: invalid JSON"), std::string::npos) << error;
    // `error` is used again here, but the text looked for names missing.json, so a message left
    // from the first build cannot satisfy it.
    EXPECT_FALSE(buildScene("missing.json", error));
    EXPECT_NE(error.find("dialogues/missing.json: cannot open the file"), std::string::npos) << error;
}

TEST_F(GraphFileTest, ActionTargetsAreFoundByNameAnywhereOrByPath) {
    // Node 1 names an object nested under "Props" by its bare name, node 2 gives the path to the
    // same object. Node 3 calls a component on an object that is still off, and node 4 uses
    // "GameObject" as the component to reach the object itself and switch it on.
    writeDialogue("d.json", Graph(1, {Action(1, "Ping", Json(), 2, "Stage"), Action(2, "SetCount", 2, 3, "Props/Stage"),
                                     Action(3, "Say", "late", 4, "Wings"), Action(4, "SetActive", true, -1, "Wings", "GameObject")}));
    std::string error;
    // "Wings" is switched off when the scene loads: actions reach objects that are switched on later.
    ASSERT_TRUE(buildScene("d.json", error, R"({"name": "Wings", "active": false, "components": [{"type": "Stagehand"}]})"))
        << error;
    // The four actions form one chain with no line to show, so Begin alone carries out all of them
    // and no Advance is needed.
    ASSERT_TRUE(begin());
    EXPECT_EQ(stage()->calls, (std::vector<std::string>{"Ping", "SetCount 2"}));
    EXPECT_EQ(world.FindByPath("Wings")->GetComponent<Stagehand>()->calls, std::vector<std::string>{"Say late"});
    EXPECT_TRUE(world.FindByPath("Wings")->activeSelf()) << "an action on the object itself";
}

TEST_F(GraphFileTest, OneGraphServesTwoScenesWithTheirOwnTargets) {
    writeDialogue("d.json", Graph(1, {Action(1, "Ping")}));
    std::string error;
    ASSERT_TRUE(buildScene("d.json", error)) << error;
    // The handle is taken while the first stage is alive, so that it can later show that this
    // stage is really gone.
    Handle<Stagehand> first(stage());
    // Both root objects go, the one with the dialogue and the one with its target. The flush
    // completes the destruction before the second scene is built with the same names.
    world.Destroy(world.FindByPath("Talker"));
    world.Destroy(world.FindByPath("Props"));
    world.FlushDestroyed();
    // The store is not cleared here, so the file is asked for again with the first load behind it.
    // Targets kept with the graph instead of with the scene would point at the destroyed stage.
    ASSERT_TRUE(buildScene("d.json", error)) << error;
    ASSERT_TRUE(begin());
    EXPECT_FALSE(first);
    EXPECT_EQ(stage()->calls, std::vector<std::string>{"Ping"}) << "bound to the second scene's stage";
}

// Every dialogue the game ships loads, and no line of it is left empty in any language.
TEST(GameDialogues, LoadAndCarryEveryLanguage) {
    // No world is needed: the graphs are loaded straight from the content folder, and action
    // targets are not looked up in a scene.
    AssetStore assets(UNSEEN_TEST_CONTENT_DIR);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(UNSEEN_TEST_CONTENT_DIR) + "/dialogues")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        // The store takes paths relative to its content folder, so the path is put together again
        // from the bare file name.
        const std::string path = "dialogues/" + entry.path().filename().string();
        std::string error;
        auto graph = LoadDialogueGraph(assets, path, error);
        // The graph is dereferenced below, so the first file that fails to load ends the test.
        ASSERT_TRUE(graph) << error;
        for (const DialogueNode& node : graph->nodes)
            for (size_t i = 0; i < node.lines.size(); ++i)
                for (int lang = 0; lang < kDialogueLanguageCount; ++lang)
                    EXPECT_FALSE(node.lines[i].text[lang].empty())
                        << path << ": node " << node.id << ": line " << i << ": " << kDialogueLanguages[lang];
    }
    // A folder without dialogue files would otherwise pass, since the loop would have nothing to
    // check.
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace unseen::test
