/*
 * Describes a small dialogue scene as JSON, has the base world load it, and keeps pointers to the
 * objects and components the tests look at. A graph is then parsed, its actions are bound to
 * objects of that scene, and the result is handed to the manager's assignment. The order matters:
 * the graph can only be bound once the scene exists, so BuildStory comes before Use, and Use may
 * be called again later to swap the graph. The dialogue runtime is one shared instance, so it is
 * reset both before and after a test to keep conversations from leaking between tests.
 */
#include "dialogue_screen_world.h"

#include "engine/core/log.h"

namespace unseen::test {

DialogueScreenWorld::DialogueScreenWorld() { DialogueRuntime::Instance().ResetForTests(); }

DialogueScreenWorld::~DialogueScreenWorld() {
    world->DestroyAllObjects();  // the manager ends its conversation while the runtime is still this test's
    DialogueRuntime::Instance().ResetForTests();
}

void DialogueScreenWorld::BuildStory(const Json& graph, int choiceLabelCount, bool mobile, const Json& moreObjects) {
    Json choices = Json::array(), labels = Json::array();
    // The visible names count from 1 and the click argument from 0: with two labels, "Choice 1"
    // sends 0 and "Choice 2" sends 1. Label paths are gathered in the same order, so entry k of
    // textChoices sits on the button that sends k.
    for (int k = 0; k < choiceLabelCount; ++k) {
        std::string name = "Choice " + std::to_string(k + 1);
        choices.push_back({{"name", name},
                           {"components", {{{"type", "Button"},
                                            {"onClick", {{{"target", "Dialogue"}, {"component", "DialogueManager"},
                                                          {"method", "SetPlayerChoice"}, {"arg", k}}}}}}},
                           {"children", {{{"name", "Label"}, {"components", {{{"type", "Text"}}}}}}}});
        labels.push_back("UI/PlayerPanel/" + name + "/Label");
    }
    Json objects = Json::array();
    objects.push_back({{"name", "EventSystem"}, {"components", {{{"type", "EventSystem"}}}}});
    objects.push_back({{"name", "Dialogue"},
                       {"components",
                        {{{"type", "DialogueAssign"}},
                         {{"type", "AudioSource"}, {"playOnAwake", false}},
                         {{"type", "AudioManager"}},
                         {{"type", "DialogueManager"},
                          {"containerNPC", "UI/NpcPanel"},
                          {"containerPlayer", "UI/PlayerPanel"},
                          {"textNpc", "UI/NpcPanel/Line"},
                          {"textTag", "UI/NpcPanel/Tag"},
                          {"textChoices", labels}}}}});
    objects.push_back({{"name", "UI"},
                       {"children",
                        {{{"name", "NpcPanel"},
                          {"children", {{{"name", "Tag"}, {"components", {{{"type", "Text"}}}}},
                                        {{"name", "Line"}, {"components", {{{"type", "Text"}}}}}}}},
                         {{"name", "PlayerPanel"}, {"children", choices}}}}});
    for (const Json& o : moreObjects) objects.push_back(o);
    std::string extra;
    // Build receives the extra objects as bare list items without brackets, so they are joined
    // with ", " and nothing precedes the first.
    for (size_t i = 0; i < objects.size(); ++i) extra += (i ? ", " : "") + objects[i].dump();
    Build("", extra, mobile);
    GameObject* dialogue = world->FindByPath("Dialogue");
    manager = dialogue->GetComponent<DialogueManager>();
    assign = dialogue->GetComponent<DialogueAssign>();
    voice = dialogue->GetComponent<AudioSource>();
    events = world->FindFirstObjectOfType<EventSystem>();
    npcPanel = world->FindByPath("UI/NpcPanel");
    playerPanel = world->FindByPath("UI/PlayerPanel");
    npcText = world->FindByPath("UI/NpcPanel/Line")->GetComponent<TextLabel>();
    tagText = world->FindByPath("UI/NpcPanel/Tag")->GetComponent<TextLabel>();
    // Emptied first so that a second BuildStory does not leave labels of the earlier scene in
    // front and shift every index.
    choiceLabels.clear();
    for (int k = 0; k < choiceLabelCount; ++k)
        choiceLabels.push_back(
            world->FindByPath("UI/PlayerPanel/Choice " + std::to_string(k + 1) + "/Label")->GetComponent<TextLabel>());
    Use(graph);
}

// The ASSERTs leave only this function, so after a failure the calling test carries on, with the
// assignment still holding its earlier dialogue.
void DialogueScreenWorld::Use(const Json& graph) {
    std::string error;
    auto parsed = ParseDialogueGraph(graph, "dialogues/test.json", assets, error);
    ASSERT_TRUE(parsed) << error;
    DialogueGraphRef ref;
    ref.graph = parsed;
    ASSERT_TRUE(PrepareDialogueActions(*parsed, registry, assets, ref.actions, error)) << error;
    World& w = *world;
    // Works on the actions prepared just above and looks up their scene names by path now, so the
    // objects a graph names must already be in the world.
    ASSERT_TRUE(BindDialogueActions(*parsed, ref.actions, registry,
                                    [&w](const std::string& name) { return w.FindByPath(name); }, error))
        << error;
    assign->dialogue = std::move(ref);
}

// Returns 0 when nothing is being revealed. A result equal to the limit can mean that the reveal
// was cut short, so a test that cares should check isRevealing as well.
int DialogueScreenWorld::FinishReveal(int limit) {
    int n = 0;
    while (manager->isRevealing() && n < limit) {
        Frames(1);
        ++n;
    }
    return n;
}

}  // namespace unseen::test
