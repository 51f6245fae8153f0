// The dialogue runtime follows the language switch: first of all, by the display name under which
// dialogues carry the language, so a running conversation is redrawn before the labels change; and
// only when the scene has a dialogue assignment and the code is one of the game's ten.
#include "engine/dialogue/dialogue_assign.h"
#include "tests/dialogue/graph_builders.h"
#include "tests/settings/localization_world.h"

namespace unseen::test {
namespace {

class DialogueLanguageTest : public LocalizationWorld {
protected:
    void SetUp() override {
        writeLanguage("gr", R"({"menu": {"quit": "Beenden"}})");
        writeLanguage("xx", R"({"menu": {"quit": "Xx"}})");
        content.write("dialogues/talk.json", Graph(0, {Npc(0, {Line("Hello"), Line("Goodbye")})}).dump());
    }
    // A manager, a label, and (unless `withAssign` is false) a dialogue assignment on an inactive object.
    void buildScene(bool withAssign = true) {
        std::string objects = Manager() + "," + Object("Quit", Label("Quit") + "," + Localized("menu", "quit"));
        if (withAssign) objects += "," + Object("Talker", R"({"type": "DialogueAssign", "dialogue": "dialogues/talk.json"})", "", false);
        build(Scene(objects));
    }
    static DialogueRuntime& runtime() { return DialogueRuntime::Instance(); }
};

TEST_F(DialogueLanguageTest, TheRuntimeTakesTheDisplayNameBeforeTheLabelsChange) {
    buildScene();
    const size_t listenersBefore = runtime().languageChanged.listenerCount();
    std::string labelWhenRuntimeChanged;
    Subscription r = runtime().languageChanged.Subscribe([&] { labelWhenRuntimeChanged = textOf("Quit"); });
    std::string runtimeLanguageAtTheEnd;
    Subscription m = LocalizationManager::Instance()->OnLanguageChange.Subscribe([&] { runtimeLanguageAtTheEnd = runtime().language(); });
    switchTo("gr");
    EXPECT_EQ(labelWhenRuntimeChanged, "Quit") << "the dialogue first, then the labels";
    EXPECT_EQ(runtimeLanguageAtTheEnd, "German");
    EXPECT_EQ(textOf("Quit"), "Beenden");
    EXPECT_EQ(runtime().languageChanged.listenerCount(), listenersBefore + 1) << "the manager's own subscription ends with the switch";
}

TEST_F(DialogueLanguageTest, ARunningConversationIsRedrawnInTheNewLanguage) {
    buildScene();
    DialogueAssign* assign = world->FindFirstObjectOfType<DialogueAssign>(true);
    ASSERT_TRUE(assign);
    world->FindByPath("Talker")->SetActive(true);
    ASSERT_TRUE(runtime().Begin(*assign));
    runtime().Advance();  // the second line
    std::vector<std::string> published;
    Subscription s = runtime().nodeChanged.Subscribe([&](DialogueNodeData& d) { published.push_back(d.currentLine() + " / " + textOf("Quit")); });
    switchTo("gr");
    EXPECT_EQ(published, std::vector<std::string>{"German: Goodbye / Quit"}) << "same line, new language, labels not yet";
}

TEST_F(DialogueLanguageTest, WithoutAnAssignmentOrWithAnUnknownCodeTheRuntimeKeepsItsLanguage) {
    buildScene(false);
    switchTo("gr");
    EXPECT_EQ(runtime().language(), "English");
    EXPECT_EQ(textOf("Quit"), "Beenden") << "the rest of the switch goes on";

    LocalizationManager::ResetForTests();
    world->DestroyAllObjects();
    buildScene(true);
    switchTo("xx");
    EXPECT_EQ(runtime().language(), "English");
    EXPECT_FALSE(runtime().localizationEnabled());
    EXPECT_EQ(textOf("Quit"), "Xx");
}

}  // namespace
}  // namespace unseen::test
