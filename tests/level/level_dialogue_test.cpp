// Alder Lane's conversations as they ship, checked against docs/level-story.md, the document the
// level scene is staged by: every node is reached from a documented entry, every line speaks all ten
// languages with its speaker's voice and fits the dialogue panel, and every action node calls an
// operation the document lists, with arguments naming its objectives, enemy positions, entry nodes
// and notifications. The scene's own objects are not needed: the calls are checked by name here and
// against the game's registered types.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "app/modules.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/scene_event.h"
#include "engine/dialogue/dialogue_graph.h"
#include "engine/ui/unicode_text.h"
#include "tests/level/story_document.h"

namespace unseen::test {
namespace {

// Loads one dialogue graph, the story document and the English texts once for the suite and checks
// them against each other. SetUpTestSuite fills a static Shared object, SetUp stops a test when
// the graph did not load, and the tests read the shared data through small accessors. Some tests
// follow the graph's links, others look at each node on its own, and the action test works both
// ways, from graph to document and back. Links between nodes are indices into the node list while
// the document names nodes by id, so FindNode translates where a walk begins.
constexpr const char* kDialogue = "dialogues/alder_lane.json";

class LevelDialogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Shared& s = shared();
        // Registered before the graph is loaded, because the graph's lines carry voice clips.
        s.assets.RegisterLoader<AudioClip>(LoadAudioClip);  // voices must exist and decode
        s.graph = LoadDialogueGraph(s.assets, kDialogue, s.error);
        s.doc = StoryDocument::Read(ReadFile(std::string(UNSEEN_TEST_DOCS_DIR) + "/level-story.md"));
        s.english = Json::parse(ReadFile(std::string(UNSEEN_TEST_CONTENT_DIR) + "/languages/en.json"), nullptr, false);
    }
    // Reports a failed load in each test, before its body would dereference the null graph through
    // graph().
    void SetUp() override { ASSERT_TRUE(shared().graph) << shared().error; }

    struct Shared {
        AssetStore assets{UNSEEN_TEST_CONTENT_DIR};
        std::shared_ptr<DialogueGraph> graph;
        std::string error;
        StoryDocument doc;
        Json english;
    };
    // Built on first use and kept until the program ends, so all tests of the suite see the same
    // loaded data.
    static Shared& shared() {
        static Shared s;
        return s;
    }
    static const DialogueGraph& graph() { return *shared().graph; }
    static const StoryDocument& doc() { return shared().doc; }
    // Splits at the first dot, so later dots stay in the key; text without a dot is never found.
    // The category is tested before it is indexed because operator[] on a const Json must not be
    // given a missing key.
    static bool EnglishHas(const std::string& categoryDotKey) {
        const size_t dot = categoryDotKey.find('.');
        const Json& en = shared().english;
        if (dot == std::string::npos || !en.is_object()) return false;
        const std::string category = categoryDotKey.substr(0, dot), key = categoryDotKey.substr(dot + 1);
        return en.contains(category) && en[category].contains(key);
    }
    // "node 7: line [1]" for messages.
    static std::string At(const DialogueNode& node, size_t line = SIZE_MAX) {
        return "node " + std::to_string(node.id) + (line == SIZE_MAX ? "" : ": line [" + std::to_string(line) + "]");
    }
    // A player node branches through its choices, and its own `next` is not followed; other kinds
    // have the one `next`. A negative index means the conversation ends there.
    static std::vector<int> Following(const DialogueNode& node) {
        std::vector<int> out;
        if (node.kind == DialogueNodeKind::Player) {
            for (const DialogueLine& choice : node.lines)
                if (choice.next >= 0) out.push_back(choice.next);
        } else if (node.next >= 0) {
            out.push_back(node.next);
        }
        return out;
    }
    // Counts characters as code points, not bytes: "é" is two bytes in UTF-8 but counts once.
    // NextCodePoint moves `p` forward, so the loop header only has to count.
    static size_t CodePoints(const std::string& text) {
        size_t n = 0;
        for (size_t p = 0; p < text.size(); ++n) NextCodePoint(text, p);
        return n;
    }
};

TEST_F(LevelDialogue, EveryNodeIsReachedFromADocumentedEntry) {
    // An empty entry list would make every node look unreached, so it is reported as its own
    // failure first.
    ASSERT_FALSE(doc().entries.empty()) << "docs/level-story.md lists no entry nodes";
    EXPECT_TRUE(doc().entries.contains(graph().nodes[graph().start].id)) << "the graph's start node is an entry";
    std::vector<bool> reached(graph().nodes.size(), false);
    std::vector<int> todo;
    // An unknown entry id is a failure, but the walk still goes on from the others, so one wrong
    // id does not hide further problems.
    for (int id : doc().entries) {
        const int index = graph().FindNode(id);
        EXPECT_GE(index, 0) << "entry node " << id << " of docs/level-story.md is not in " << kDialogue;
        if (index >= 0) todo.push_back(index);
    }
    while (!todo.empty()) {
        const int index = todo.back();
        todo.pop_back();
        // A node can be pushed several times before it is visited. Checking on removal handles it
        // once and lets the walk end even when the conversation loops back.
        if (reached[index]) continue;
        reached[index] = true;
        for (int next : Following(graph().nodes[index])) todo.push_back(next);
    }
    for (size_t i = 0; i < reached.size(); ++i)
        EXPECT_TRUE(reached[i]) << At(graph().nodes[i]) << " is reached from no entry node of docs/level-story.md";
}

TEST_F(LevelDialogue, EveryLineSpeaksTenLanguagesWithItsSpeakersVoice) {
    for (const DialogueNode& node : graph().nodes) {
        if (node.kind == DialogueNodeKind::Action) continue;
        if (node.kind == DialogueNodeKind::Npc) {
            // A node without a tag would leave the last speaker's name on screen.
            EXPECT_TRUE(node.hasTag) << At(node) << " names no speaker";
            // With no tag, the check above has already failed; testing hasTag here avoids one more
            // failure per language for the same node.
            for (int lang = 0; lang < kDialogueLanguageCount; ++lang)
                EXPECT_FALSE(node.hasTag && node.tag[lang].empty()) << At(node) << ": no speaker in " << kDialogueLanguages[lang];
        }
        for (size_t i = 0; i < node.lines.size(); ++i)
            for (int lang = 0; lang < kDialogueLanguageCount; ++lang) {
                const DialogueLine& line = node.lines[i];
                EXPECT_FALSE(line.text[lang].empty()) << At(node, i) << ": empty in " << kDialogueLanguages[lang];
                // Only NPC lines need a voice; a player's choices need just text. The clip pointer
                // is tested before empty() is called on it.
                if (node.kind == DialogueNodeKind::Npc) {
                    EXPECT_TRUE(line.voice[lang] && !line.voice[lang]->empty())
                        << At(node, i) << ": no voice in " << kDialogueLanguages[lang];
                }
            }
    }
}

TEST_F(LevelDialogue, LinesFitTheDialoguePanel) {
    const int english = DialogueLanguageIndex("English");
    for (const DialogueNode& node : graph().nodes) {
        // The panel has four choice buttons; a fifth choice would never be offered.
        if (node.kind == DialogueNodeKind::Player) {
            EXPECT_LE(node.lines.size(), 4u) << At(node);
        }
        for (size_t i = 0; i < node.lines.size(); ++i)
            for (int lang = 0; lang < kDialogueLanguageCount; ++lang) {
                // The limits are in code points: 140 for English and 160 for the other languages,
                // which leaves translations some room to run longer.
                const std::string& text = node.lines[i].text[lang];
                // Lines are revealed letter by letter: short ones read as speech, long ones as a wait.
                EXPECT_LE(CodePoints(text), lang == english ? 140u : 160u) << At(node, i) << " in " << kDialogueLanguages[lang];
                EXPECT_EQ(text.find('\n'), std::string::npos) << At(node, i) << " in " << kDialogueLanguages[lang];
            }
    }
}

TEST_F(LevelDialogue, NonLatinLanguagesAreWrittenInTheirOwnScript) {
    // Each entry decides whether one code point belongs to the language's script. Japanese accepts
    // kana or Han, since a short word may be written in Han alone, while Chinese accepts Han only.
    const std::map<std::string, std::function<bool(char32_t)>> scripts{
        {"Russian", [](char32_t c) { return c >= 0x400 && c <= 0x52F; }},
        {"Japanese", [](char32_t c) { auto s = ClassifyCodePoint(c); return s == ScriptClass::Kana || s == ScriptClass::Han; }},
        {"Simplified Chinese", [](char32_t c) { return ClassifyCodePoint(c) == ScriptClass::Han; }},
        {"Korean", [](char32_t c) { return ClassifyCodePoint(c) == ScriptClass::Hangul; }},
        {"Hindi", [](char32_t c) { return ClassifyCodePoint(c) == ScriptClass::Devanagari; }},
    };
    // One character in the right script is enough, so a translated line may still contain Latin
    // names. Text made up wholly of Common code points, or empty text, has no letters to judge and
    // passes here.
    auto check = [&](const std::string& text, const std::string& language, const std::string& where) {
        bool hasLetters = false, inScript = false;
        for (size_t p = 0; p < text.size();) {
            const char32_t c = NextCodePoint(text, p);
            hasLetters |= ClassifyCodePoint(c) != ScriptClass::Common;
            inScript |= scripts.at(language)(c);
        }
        EXPECT_TRUE(!hasLetters || inScript) << where << " looks untranslated in " << language << ": " << text;
    };
    for (const auto& [language, _] : scripts) {
        const int lang = DialogueLanguageIndex(language);
        // The index is used to subscript the text arrays right below, so an unknown language name
        // has to stop the test.
        ASSERT_GE(lang, 0) << language;
        for (const DialogueNode& node : graph().nodes) {
            if (node.hasTag) check(node.tag[lang], language, At(node) + ": the speaker");
            for (size_t i = 0; i < node.lines.size(); ++i) check(node.lines[i].text[lang], language, At(node, i));
        }
    }
}

// What each documented operation's argument must name.
TEST_F(LevelDialogue, EveryActionCallsWhatTheStoryDocumentListsWithArgumentsItNames) {
    // These ids are kept here and not read from the document, so an achievement newly unlocked by
    // the dialogue must be added to this set too.
    static const std::set<std::string> kAchievements{"EndingA", "EndingB", "EndingC", "ArtChallenge", "Eight",
                                                     "Cats", "Caught", "Job", "Bombardiro"};
    // Gathered during the pass over the graph and needed for the checks after it, which go from
    // the document back to the actions.
    std::set<std::pair<std::string, std::string>> used;
    std::map<std::string, std::set<std::string>> completedSubs;
    std::set<std::string> completedObjectives;
    for (const DialogueNode& node : graph().nodes) {
        if (node.kind != DialogueNodeKind::Action) continue;
        const std::string call = At(node) + ": " + node.target + "/" + node.component + "." + node.method;
        // Calls are keyed by object and component, with a set of method names for each. An
        // undocumented call is reported and skipped, so it completes no objective in the checks
        // below.
        auto listed = doc().calls.find({node.target, node.component});
        if (listed == doc().calls.end() || !listed->second.contains(node.method)) {
            ADD_FAILURE() << call << " is not in docs/level-story.md's \"Objects the dialogue calls\"";
            continue;
        }
        used.insert({node.target + "/" + node.component, node.method});
        const Json& arg = node.arg;
        const std::string& m = node.method;
        if (m == "SetSubObjectiveAsCompleted") {
            // Stops the whole test, because reading a string out of another JSON type would throw.
            ASSERT_TRUE(arg.is_string()) << call;
            const std::string text = arg.get<std::string>();
            // Cut at the first underscore: "A_B_C" means objective "A" and sub-objective "B_C", so
            // an objective's name cannot contain an underscore itself.
            const size_t cut = text.find('_');
            ASSERT_NE(cut, std::string::npos) << call << ": \"" << text << "\" is not Objective_Sub";
            const std::string objective = text.substr(0, cut), sub = text.substr(cut + 1);
            auto it = doc().objectives.find(objective);
            EXPECT_TRUE(it != doc().objectives.end() && it->second.contains(sub))
                << call << ": \"" << text << "\" names no documented objective and sub-objective";
            completedSubs[objective].insert(sub);
        } else if (m == "SetObjectiveAsCompleted") {
            ASSERT_TRUE(arg.is_string()) << call;
            EXPECT_TRUE(doc().objectives.contains(arg.get<std::string>())) << call << ": " << arg.dump();
            completedObjectives.insert(arg.get<std::string>());
        } else if (m == "MoveEnemy") {
            // The type is tested before get<int>(), so a wrong kind of argument gives a readable
            // failure.
            EXPECT_TRUE(arg.is_number_integer() && doc().enemyPositions.contains(arg.get<int>())) << call << ": " << arg.dump();
        } else if (m == "UnlockAchievement") {
            EXPECT_TRUE(arg.is_string() && kAchievements.contains(arg.get<std::string>())) << call << ": " << arg.dump();
        } else if (m == "OverrideDialogueID") {
            // The argument is a node id, not an index. The documented entries are also where the
            // reachability walk starts, so a node that is only jumped to by an override must be
            // listed there to count as reached.
            EXPECT_TRUE(arg.is_number_integer() && doc().entries.contains(arg.get<int>()))
                << call << ": " << arg.dump() << " is not a documented entry node";
        } else if (m == "ItemGetNotification") {
            // The text is looked up by the object that is called, not by the argument. Methods
            // without a branch in this chain are held to the document by name only.
            EXPECT_TRUE(doc().notifications.contains(node.target)) << call << ": no text in \"Notifications\"";
        } else if (m == "SetActive") {
            EXPECT_TRUE(arg.is_boolean()) << call << ": " << arg.dump();
        }
    }
    // The document lists nothing that no action calls, so it stays the contract and not a wish list.
    for (const auto& [object, ops] : doc().calls)
        for (const std::string& op : ops)
            EXPECT_TRUE(used.contains({object.first + "/" + object.second, op}))
                << object.first << "/" << object.second << "." << op << " is documented but no action calls it";
    // Every objective can be completed: outright, or through every one of its sub-objectives.
    for (const auto& [objective, subs] : doc().objectives) {
        // Completing an objective outright is enough, even if some of its sub-objectives are never
        // completed by an action.
        if (completedObjectives.contains(objective)) continue;
        // With no sub-objectives the loop below has nothing to check, so this is what catches an
        // objective that can never be completed.
        EXPECT_FALSE(subs.empty()) << objective << " has no sub-objectives and no action completes it";
        for (const std::string& sub : subs)
            EXPECT_TRUE(completedSubs[objective].contains(sub)) << "no action completes " << objective << "_" << sub;
    }
}

TEST_F(LevelDialogue, DocumentedTextsAreInTheLanguageFiles) {
    ASSERT_TRUE(shared().english.is_object()) << "content/languages/en.json";
    // Progress messages are found by objective name under "progressionMessages"; notifications
    // already come with a full "category.key".
    for (const std::string& objective : doc().notifyingObjectives)
        EXPECT_TRUE(EnglishHas("progressionMessages." + objective)) << objective << " notifies progress without a message";
    for (const auto& [object, key] : doc().notifications) EXPECT_TRUE(EnglishHas(key)) << object << ": " << key;
}

// Each ending's unlock leads on to the game-clear sequence.
TEST_F(LevelDialogue, EveryEndingUnlocksOnceAndClearsTheGame) {
    std::map<std::string, int> unlocks;
    for (const DialogueNode& node : graph().nodes) {
        if (node.method != "UnlockAchievement" || !node.arg.is_string()) continue;
        const std::string key = node.arg.get<std::string>();
        // rfind with position 0 only matches at the start, so this keeps ids beginning with
        // "Ending" and skips the other achievements.
        if (key.rfind("Ending", 0) != 0) continue;
        ++unlocks[key];
        bool cleared = false;
        // Starts at the unlocking node and follows `next` alone, so the game-clear call must lie
        // on that single chain; one placed behind a player's choice would not be found.
        for (int at = graph().FindNode(node.id); at >= 0 && !cleared; at = graph().nodes[at].next)
            cleared = graph().nodes[at].method == "BeginGameClear";
        EXPECT_TRUE(cleared) << At(node) << ": " << key << " is not followed by GameFlow/GameManager.BeginGameClear";
    }
    // Comparing the whole map catches an ending that is never unlocked, one unlocked by two nodes,
    // and an id such as "EndingD" that is not expected.
    EXPECT_EQ(unlocks, (std::map<std::string, int>{{"EndingA", 1}, {"EndingB", 1}, {"EndingC", 1}}));
}

// The operations and their arguments fit the game's own types, as the scene will bind them. The
// play loop's EventTrigger may not be registered yet; its calls are then held to the document only.
TEST_F(LevelDialogue, ActionsFitTheGamesRegisteredOperations) {
    TypeRegistry registry;
    RegisterAllTypes(registry);
    for (const DialogueNode& node : graph().nodes) {
        if (node.kind != DialogueNodeKind::Action) continue;
        if (node.component == "EventTrigger" && !registry.find("EventTrigger")) continue;
        // Filled in by PrepareCall and then dropped: the test wants to know whether the call can
        // be prepared and does not run it.
        SceneCall call;
        std::string error;
        // A node without an argument passes null instead of its unset `arg`. Target objects go in
        // by name, so no scene has to be loaded.
        EXPECT_TRUE(PrepareCall(registry, shared().assets, node.target, node.component, node.method,
                                node.hasArg ? &node.arg : nullptr, call, error))
            << At(node) << ": " << error;
    }
}

}  // namespace
}  // namespace unseen::test
