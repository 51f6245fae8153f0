// The language switch: lookups and their fallbacks, the order in which a switch reaches the game, and
// what a missing or damaged file, a second switch and a scene replaced mid-read leave behind.
#include "game/story/ObjectiveManager.h"
#include "tests/settings/localization_world.h"

namespace unseen::test {
namespace {

const char* kEnglish = R"({"menu": {"quit": "Quit", "back": "Back"}, "progressionMessages": {"Cats": "Cats found"}})";
const char* kGerman = R"({"menu": {"quit": "Beenden", "back": "Zurück"}, "progressionMessages": {"Cats": "Katzen gefunden"}})";
// Has no progressionMessages, so a switch to Spanish exercises the fallback for a whole missing
// category.
const char* kSpanish = R"({"menu": {"quit": "Salir", "back": "Atrás"}})";

class LocalizationManagerTest : public LocalizationWorld {
protected:
    // The base class gives each test a fresh content folder, so a test may overwrite these files
    // or add others without affecting the next one.
    void SetUp() override {
        writeLanguage("en", kEnglish);
        writeLanguage("gr", kGerman);
        writeLanguage("es", kSpanish);
    }
    // A manager and two labels, one of them on an inactive object.
    void buildMenu() {
        // Both labels start as "?", which is neither a translation nor a key. A test can thus tell
        // a label that was not refreshed from one that fell back to its key.
        build(Scene(Manager() + "," + Object("Quit", Label("?") + "," + Localized("menu", "quit")) + "," +
                    Object("Hidden", "", Object("Back", Label("?") + "," + Localized("menu", "back")), false)));
    }
    // Asked anew on each call, because loading a scene or building a second manager changes the
    // instance.
    LocalizationManager* manager() const { return LocalizationManager::Instance(); }
};

struct LookupCase {
    const char* category;
    const char* key;
    const char* expected;
    const char* warning;  // null: none
};

TEST_F(LocalizationManagerTest, LookupsAnswerTheTextOrTheKeyWithOneWarning) {
    buildMenu();
    EXPECT_EQ(LocalizationManager::GetLocalizedText("menu", "quit"), "quit") << "no table before the first load";
    // Comparing the whole list also proves that no second warning was logged.
    EXPECT_EQ(log.texts(LogLevel::Warning), std::vector<std::string>{"Category not found: menu"});
    switchTo("en");
    // A wrong category is reported alone, without a complaint about the key. "Menu" fails where
    // "menu" works, so names are case-sensitive.
    for (LookupCase c : {LookupCase{"menu", "quit", "Quit", nullptr}, LookupCase{"credits", "quit", "quit", "Category not found: credits"},
                         LookupCase{"menu", "resume", "resume", "Key not found: resume"},
                         LookupCase{"Menu", "quit", "quit", "Category not found: Menu"}}) {
        SCOPED_TRACE(std::string(c.category) + "." + c.key);
        log.clear();
        EXPECT_EQ(LocalizationManager::GetLocalizedText(c.category, c.key), c.expected);
        if (c.warning) EXPECT_EQ(log.texts(LogLevel::Warning), std::vector<std::string>{c.warning});
        else EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(LocalizationManagerTest, ASwitchReturnsAtOnceAndRefreshesEveryLabelInactiveOnesIncluded) {
    buildMenu();
    manager()->SwitchLanguage("gr");
    // No frame has run since the call, and a switch resumes inside a frame, so the label is
    // unchanged even if the worker has already read the file.
    EXPECT_EQ(textOf("Quit"), "?") << "the file is read off the main thread";
    finishLoads();
    EXPECT_EQ(textOf("Quit"), "Beenden");
    EXPECT_EQ(textOf("Hidden/Back"), "Zurück");
    EXPECT_EQ(LocalizationManager::GetLocalizedText("progressionMessages", "Cats"), "Katzen gefunden");
    // The message is evaluated only on failure, when there is at least one line, so front() is not
    // called on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

TEST_F(LocalizationManagerTest, LoadingAFileReplacesTheTableAndNothingElse) {
    buildMenu();
    int changes = 0;
    Subscription s = manager()->OnLanguageChange.Subscribe([&] { ++changes; });
    Task<bool> load = manager()->LoadLocalizedText("gr");
    finishLoads();
    ASSERT_TRUE(load.done()) << "complete once the table is replaced";
    EXPECT_TRUE(load.result());
    EXPECT_EQ(LocalizationManager::GetLocalizedText("menu", "quit"), "Beenden");
    // Refreshing labels and raising OnLanguageChange belong to SwitchLanguage; a bare load leaves
    // both undone.
    EXPECT_EQ(textOf("Quit"), "?");
    EXPECT_EQ(changes, 0);
}

TEST_F(LocalizationManagerTest, OnLanguageChangeComesAfterEveryLabelHasItsNewText) {
    buildMenu();
    std::vector<std::string> seen;
    // The texts are copied while the event runs. Reading them after switchTo would pass even if
    // the event came before the refresh.
    Subscription s = manager()->OnLanguageChange.Subscribe([&] { seen = {textOf("Quit"), textOf("Hidden/Back")}; });
    switchTo("es");
    EXPECT_EQ(seen, (std::vector<std::string>{"Salir", "Atrás"}));
}

TEST_F(LocalizationManagerTest, ObjectivesThatShowProgressGetTheirMessageBeforeOnLanguageChange) {
    // The three objectives cover a name in the table, a name missing from it, and one that does
    // not notify and so gets no message.
    build(Scene(Manager() + "," + Object("Story", R"({"type": "ObjectiveManager", "objectives": [
        {"name": "Cats", "notifyProgress": true}, {"name": "Dogs", "notifyProgress": true},
        {"name": "Quiet", "notifyProgress": false}]})")));
    auto* objectives = get<ObjectiveManager>("Story");
    auto messages = [&] {
        std::vector<std::string> out;
        for (const Objective& o : objectives->objectives) out.push_back(o.progressNotificationMessage());
        return out;
    };
    std::vector<std::string> seen;
    Subscription s = manager()->OnLanguageChange.Subscribe([&] { seen = messages(); });
    switchTo("gr");
    EXPECT_EQ(seen, (std::vector<std::string>{"Katzen gefunden", "Dogs", ""})) << "a missing name gives the name itself";
    // Dogs is the only complaint: Quiet is not looked up at all, or it would add a second warning.
    EXPECT_EQ(log.texts(LogLevel::Warning), std::vector<std::string>{"Key not found: Dogs"});
    switchTo("es");
    // The fallback overwrites the earlier German message: Cats goes from "Katzen gefunden" back to
    // its own name.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Cats", "Dogs", ""})) << "es.json has no progress messages";
}

TEST_F(LocalizationManagerTest, AMissingFileEmptiesTheTableAndEveryLabelShowsItsKey) {
    buildMenu();
    switchTo("gr");
    int changes = 0;
    Subscription s = manager()->OnLanguageChange.Subscribe([&] { ++changes; });
    log.clear();
    // SetUp writes no ko.json. Unlike a damaged file, a missing one replaces the table with an
    // empty one, so the German texts must be gone afterwards.
    switchTo("ko");
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot load file at " + languagePath("ko")));
    EXPECT_EQ(textOf("Quit"), "quit");
    EXPECT_EQ(textOf("Hidden/Back"), "back");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Category not found: menu"));
    EXPECT_EQ(changes, 1) << "the switch goes on";
}

struct DamagedCase {
    const char* name;
    std::string text;
    const char* place;  // a fragment the log line must hold
};

TEST_F(LocalizationManagerTest, ADamagedFileChangesNothingAndSaysWhereItIsDamaged) {
    // The text alone fills the limit and the JSON around it goes past it. The JSON is well formed,
    // so size is the sole reason to refuse it.
    const std::string big = R"({"menu": {"quit": ")" + std::string(kMaxLanguageFileBytes, 'x') + "\"}}";
    const std::vector<DamagedCase> cases{
        {"not JSON", "Beenden", "parse error"},
        {"cut short", R"({"menu": {"quit": "Beenden")", "parse error"},
        {"empty", "", "parse error"},
        {"a list", R"(["Beenden"])", "the file must be an object of categories"},
        {"a category of texts", R"({"menu": "Beenden"})", "menu: a category must be an object of texts"},
        {"a number", R"({"menu": {"quit": 3}})", "menu.quit: expected a text, got a number"},
        {"three levels", R"({"menu": {"quit": {"label": "Beenden"}}})", "menu.quit: expected a text, got an object"},
        {"not UTF-8", "{\"menu\": {\"quit\": \"\xff\xfe\"}}", "parse error"},
        {"too large", big, "larger than 4 MiB"},
    };
    buildMenu();
    switchTo("en");
    int changes = 0;
    Subscription s = manager()->OnLanguageChange.Subscribe([&] { ++changes; });
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the same file name, which works because a switch reads the file again
        // each time.
        writeLanguage("gr", c.text);
        log.clear();
        switchTo("gr");
        // Stops the test on a wrong count, since the next line takes the first error without
        // checking that there is one.
        ASSERT_EQ(log.count(LogLevel::Error), 1);
        const std::string line = log.texts(LogLevel::Error)[0];
        EXPECT_NE(line.find(languagePath("gr")), std::string::npos) << line;
        EXPECT_NE(line.find(c.place), std::string::npos) << line;
        EXPECT_LT(line.size(), 400u) << "one readable line, not the file";
        EXPECT_EQ(textOf("Quit"), "Quit") << "labels keep their texts";
        EXPECT_EQ(LocalizationManager::GetLocalizedText("menu", "back"), "Back") << "lookups keep the table they match";
        // The counter is not reset between cases, so it must stay at zero through all of them.
        EXPECT_EQ(changes, 0);
    }
}

TEST_F(LocalizationManagerTest, ACodeIsNeverAPathOutOfTheLanguagesFolder) {
    // This file lies one folder above the language files, exactly where "../secret" with ".json"
    // added would lead.
    content.write("secret.json", R"({"menu": {"quit": "leaked"}})");
    buildMenu();
    switchTo("../secret");
    EXPECT_NE(textOf("Quit"), "leaked");
    EXPECT_TRUE(log.contains(LogLevel::Error, "Cannot load file at ")) << "refused like a missing file";
    // The key, not "?", shows that the switch ran to its end with an empty table.
    EXPECT_EQ(textOf("Quit"), "quit");
}

TEST_F(LocalizationManagerTest, ACodeOutsideTheLanguageTableStillLoadsItsFile) {
    writeLanguage("fr", R"({"menu": {"quit": "Quitter"}})");
    buildMenu();
    switchTo("fr");
    EXPECT_EQ(textOf("Quit"), "Quitter");
}

TEST_F(LocalizationManagerTest, TwoSwitchesInFlightEachRunInTheOrderTheirFilesArrive) {
    buildMenu();
    std::vector<std::string> seen;
    Subscription s = manager()->OnLanguageChange.Subscribe([&] { seen.push_back(textOf("Quit")); });
    {
        // The runner has one worker and the gate occupies it, so both reads wait in the queue. The
        // gate must open before finishLoads, whose marker needs the same worker and would
        // otherwise run into the ten-second limit.
        WorkerGate gate(world->tasks());
        manager()->SwitchLanguage("gr");
        manager()->SwitchLanguage("es");
        frames(3);
        EXPECT_TRUE(seen.empty());
    }
    finishLoads();
    // Each switch refreshes the labels and raises its event before the next one does. Were both
    // tables put in place first, the list would hold "Salir" twice.
    EXPECT_EQ(seen, (std::vector<std::string>{"Beenden", "Salir"}));
    EXPECT_EQ(LocalizationManager::GetLocalizedText("menu", "quit"), "Salir") << "the last load to arrive wins";
}

TEST_F(LocalizationManagerTest, ASceneReplacedMidReadDropsTheOldSwitchAndTheNewSceneSwitchesOnItsOwn) {
    addScene("next", Scene(Manager() + "," + Object("Back", Label("authored") + "," + Localized("menu", "back"))));
    buildMenu();
    // Loads a known table first, so the later check can tell "left alone" from "emptied" or
    // "replaced by German".
    switchTo("en");
    bool oldListenerCalled = false;
    Subscription s = manager()->OnLanguageChange.Subscribe([&] { oldListenerCalled = true; });
    {
        WorkerGate gate(world->tasks());
        manager()->SwitchLanguage("gr");
        // The old manager goes away with its scene while its read is still held back by the gate.
        ASSERT_TRUE(world->LoadSceneNow("next"));
    }
    finishLoads();
    // Extra frames give a late resume the chance to show itself before the checks that nothing
    // happened.
    frames(5);
    EXPECT_FALSE(oldListenerCalled);
    EXPECT_EQ(textOf("Back"), "authored") << "the old scene's switch never reaches the new scene";
    EXPECT_EQ(LocalizationManager::GetLocalizedText("menu", "quit"), "Quit") << "the dropped read left the table alone";
    // switchTo asks for the current instance, so this goes to the new scene's manager.
    switchTo("gr");
    EXPECT_EQ(textOf("Back"), "Zurück");
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(LocalizationManagerTest, AManagerSwitchedOffMidReadStillFinishesTheSwitch) {
    buildMenu();
    int changes = 0;
    Subscription s = manager()->OnLanguageChange.Subscribe([&] { ++changes; });
    {
        WorkerGate gate(world->tasks());
        manager()->SwitchLanguage("gr");
        // The object is made inactive, not destroyed. That is the difference from a replaced
        // scene, where the pending switch is dropped.
        world->FindByPath("Settings")->SetActive(false);  // the settings menu closes after the choice
    }
    finishLoads();
    EXPECT_EQ(textOf("Quit"), "Beenden");
    EXPECT_EQ(changes, 1);
}

TEST_F(LocalizationManagerTest, AListenerThatLoadsASceneLetsTheArrivedSwitchesFinishFirst) {
    addScene("next", Scene(Manager() + "," + Object("Back", Label("authored") + "," + Localized("menu", "back"))));
    buildMenu();
    // The listener asks for the new scene in the middle of the first switch, while the second is
    // still to run.
    Subscription s = manager()->OnLanguageChange.Subscribe([&] { world->LoadSceneNow("next"); });
    {
        WorkerGate gate(world->tasks());
        manager()->SwitchLanguage("gr");
        manager()->SwitchLanguage("es");
    }
    // The marker queues behind both reads, so both files have arrived before the first frame runs
    // and both switches can resume in it.
    finishLoads();
    frames(3);
    EXPECT_EQ(textOf("Back"), "authored") << "the new scene came after both switches";
    // If the scene had been replaced during the German switch, the Spanish one would have been
    // dropped and this would still be "Beenden".
    EXPECT_EQ(LocalizationManager::GetLocalizedText("menu", "quit"), "Salir");
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(LocalizationManagerTest, TheNewestManagerIsTheInstanceAndTheOlderOneIsDestroyed) {
    build(Scene(Manager()));
    LocalizationManager* first = manager();
    ASSERT_TRUE(first);
    // build adds to the active scene without clearing it, so the older "Settings" object stays
    // beside the new one.
    build(Scene(Object("Later Settings", R"({"type": "LocalizationManager"})")));
    LocalizationManager* second = manager();
    EXPECT_NE(second, first);
    // Destruction is deferred until the flush, so the older component can be expected gone only
    // after this call.
    world->FlushDestroyed();
    EXPECT_EQ(world->FindByPath("Settings")->GetComponent<LocalizationManager>(), nullptr) << "the component, not its object";
    EXPECT_EQ(manager(), second);
    world->Destroy(second);
    world->FlushDestroyed();
    // Destroying the newest manager leaves no instance; there is no return to an earlier one.
    EXPECT_EQ(manager(), nullptr);
    // No file was loaded in this test, so the lookup falls back to the key.
    EXPECT_EQ(LocalizationManager::GetLocalizedText("menu", "quit"), "quit") << "lookups need no live manager";
}

TEST_F(LocalizationManagerTest, TheTableOutlivesTheSceneThatLoadedIt) {
    // The next scene has no manager, so nothing in it could load the table again.
    addScene("next", Scene(Object("Nothing", "")));
    buildMenu();
    switchTo("gr");
    ASSERT_TRUE(world->LoadSceneNow("next"));
    EXPECT_EQ(manager(), nullptr);
    // The table belongs to neither the scene nor the manager, so a scene without a settings object
    // still gets texts in the chosen language.
    EXPECT_EQ(LocalizationManager::GetLocalizedText("menu", "quit"), "Beenden");
}

}  // namespace
}  // namespace unseen::test
