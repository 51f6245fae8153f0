// The game's title scene (content/scenes/title.json) in one process: the cursor, the gallery entry
// in the same run and after a restart, and the menu's pages.
#include <chrono>
#include <thread>

#include "engine/audio/audio_module.h"
#include "engine/render/render_module.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "game/flow/StartScreenManager.h"
#include "game/flow/TitleMenu.h"
#include "game/settings/LocalizationManager.h"
#include "tests/progression/achievement_world.h"

namespace unseen::test {
namespace {

// Runs the shipped title scene inside a test world and reads the result back from the live
// objects. LoadTitle puts the scene in place and plays one frame; the tests then look objects up
// by path, press buttons or send Cancel, and compare which pages are active and what is selected.
// Achievements are unlocked through the manager, and since the gallery entry is decided while the
// title loads, a test has to load the title again to see an unlock take effect. The log and the
// save file are checked too, where a bad index or damaged data must leave things as they were.
constexpr const char* kGallery = "Title/Main/Menu/Gallery";

class TitleScreenTest : public AchievementWorld {
protected:
    // The component types have to be in the registry before LoadTitle builds objects from the
    // scene data, so they are added here and not in the tests.
    TitleScreenTest() {
        RegisterRenderTypes(registry);
        RegisterAudioTypes(registry);
    }
    ~TitleScreenTest() override { LocalizationManager::ResetForTests(); }  // the string table is process-wide
    // Loads the title scene as the game does and runs its first frame.
    void LoadTitle() {
        std::string error;
        // The index is read only while the list is empty, so a second LoadTitle in the same run
        // goes straight to the load.
        if (world->sceneList().size() == 0)
            ASSERT_TRUE(world->sceneList().LoadFromFile(assets.fullPath("scenes/index.json"), error)) << error;
        ASSERT_TRUE(world->LoadSceneNow("title", &error)) << error;
        Frames(1);
    }
    // A missing object counts as not shown, unlike in shown(), which needs the path to exist.
    bool galleryShown() const {
        GameObject* gallery = world->FindByPath(kGallery);
        return gallery && gallery->activeInHierarchy();
    }
    // Unlocks the first `count` keys in table order, or all of them by default. Keys unlocked by
    // an earlier call are simply sent again.
    void UnlockAll(size_t count = kAchievementKeys.size()) {
        for (size_t i = 0; i < count; ++i) manager()->UnlockAchievement(std::string(kAchievementKeys[i]));
    }
    GameObject* selected() { return EventSystem::current(*world)->currentSelectedGameObject(); }
    bool shown(const char* page) { return world->FindByPath(page)->activeInHierarchy(); }
};

TEST_F(TitleScreenTest, FreesTheCursorBeforeTheFirstFrame) {
    // Starting from a locked, hidden cursor keeps the checks below from passing on the default
    // state.
    screen.SetCursorLockState(CursorLockMode::Locked);
    screen.SetCursorVisible(false);
    LoadTitle();
    EXPECT_EQ(screen.cursorLockState(), CursorLockMode::None);
    EXPECT_TRUE(screen.cursorVisible());
}

TEST_F(TitleScreenTest, TheGalleryAppearsOnTheNextTitleInTheSameRunAndAfterARestart) {
    LoadTitle();
    EXPECT_FALSE(galleryShown());
    // Eight of the nine keys, so the load that follows sits just short of the condition.
    UnlockAll(8);
    LoadTitle();
    EXPECT_FALSE(galleryShown()) << "one achievement still locked";

    UnlockAll();
    EXPECT_FALSE(galleryShown()) << "the title checks once, before its first frame";
    LoadTitle();
    EXPECT_TRUE(galleryShown()) << "the next title screen of the same run";

    Restart();
    LoadTitle();
    EXPECT_TRUE(galleryShown()) << "after a restart";
    EXPECT_EQ(service->signIns, 1) << "one manager per process";
}

TEST_F(TitleScreenTest, SceneDataCanAskForTheCheckAgain) {
    LoadTitle();
    UnlockAll();
    auto* title = world->FindByPath("Title Screen")->GetComponent<StartScreenManager>();
    // Calls the method by its registered name with an empty argument, as a call named in scene
    // data would. The unlocks above came after the load, so only this call can bring the entry up.
    registry.find("StartScreenManager")->Invoke(title, "UnlockGallery", CallArg());
    EXPECT_TRUE(galleryShown());
}

TEST_F(TitleScreenTest, WithADamagedSaveTheGalleryStaysAsAuthoredAndTheFileIsKept) {
    writeSave("damaged");
    LoadTitle();
    UnlockAll();  // counts for this run only
    LoadTitle();
    EXPECT_FALSE(galleryShown());
    // The text is compared whole: neither the two loads nor the unlocks between them may have
    // written to the file.
    EXPECT_EQ(saveText(), "damaged");
}

TEST_F(TitleScreenTest, PagesOpenOneAtATimeAndCancelGoesBackToTheEntryThatLeft) {
    LoadTitle();
    EXPECT_TRUE(shown("Title/Main"));
    EXPECT_EQ(selected(), world->FindByPath("Title/Main/Menu/NewGame"));
    // Select comes before Press so that this entry is the one being left; the selection after
    // Cancel is compared with it further down.
    world->FindByPath("Title/Main/Menu/Achievements")->GetComponent<Button>()->Select();
    world->FindByPath("Title/Main/Menu/Achievements")->GetComponent<Button>()->Press();
    Frames(1);
    EXPECT_TRUE(shown("Title/Achievements"));
    EXPECT_FALSE(shown("Title/Main"));
    EXPECT_EQ(selected(), world->FindByPath("Title/Achievements/Back"));
    // Nothing has been unlocked in this test, so the count starts at 0 of 9.
    EXPECT_EQ(world->FindByPath("Title/Achievements/Progress")->GetComponent<Text>()->GetText(), "0/9");

    EventSystem::current(*world)->Cancel();
    EXPECT_TRUE(shown("Title/Main"));
    EXPECT_FALSE(shown("Title/Achievements"));
    EXPECT_EQ(selected(), world->FindByPath("Title/Main/Menu/Achievements"));
    EventSystem::current(*world)->Cancel();  // nothing further back
    EXPECT_TRUE(shown("Title/Main"));

    // No frame runs between Press and the check, so the page has to change inside the call itself.
    world->FindByPath("Title/Main/Menu/Settings")->GetComponent<Button>()->Press();
    EXPECT_TRUE(shown("Title/SettingsMenu"));
    world->FindByPath("Title/SettingsMenu/Panel/Back")->GetComponent<Button>()->Press();
    EXPECT_TRUE(shown("Title/Main"));
}

TEST_F(TitleScreenTest, CancelOnTheSettingsAccessibilityPageStepsBackToTheSettingsFirst) {
    LoadTitle();
    world->FindByPath("Title/Main/Menu/Settings")->GetComponent<Button>()->Press();
    world->FindByPath("Title/SettingsMenu/Panel/Open Accessibility")->GetComponent<Button>()->Press();
    Frames(1);
    EXPECT_TRUE(shown("Title/SettingsMenu/Panel/Accessibility"));
    // Two levels are open here, and each Cancel may close just one: first the accessibility page,
    // with the selection back on the button that opened it, then the settings.
    EventSystem::current(*world)->Cancel();
    EXPECT_TRUE(shown("Title/SettingsMenu/Panel/Left")) << "back on the settings' first page";
    EXPECT_FALSE(shown("Title/SettingsMenu/Panel/Accessibility"));
    EXPECT_EQ(selected(), world->FindByPath("Title/SettingsMenu/Panel/Open Accessibility"));
    EventSystem::current(*world)->Cancel();
    EXPECT_TRUE(shown("Title/Main"));
}

TEST_F(TitleScreenTest, APageIndexOutsideTheMenuIsLoggedAndChangesNothing) {
    LoadTitle();
    // Drops whatever loading logged, so the single warning counted below belongs to ShowPage.
    log.clear();
    world->FindByPath("Title Screen")->GetComponent<TitleMenu>()->ShowPage(4);
    EXPECT_TRUE(shown("Title/Main"));
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "ShowPage(4)"));
}

TEST_F(TitleScreenTest, EveryCaptionFollowsALanguageSwitch) {
    LoadTitle();
    auto label = [&](const char* path) { return world->FindByPath(path)->GetComponent<Text>()->GetText(); };
    EXPECT_EQ(label("Title/Main/Menu/NewGame/Label"), "New game") << "English as authored";
    LocalizationManager::Instance()->SwitchLanguage("gr");
    // The file is read on a worker: frames go on until it has arrived and been put into effect.
    for (int i = 0; i < 2000 && label("Title/Main/Menu/NewGame/Label") == "New game"; ++i) {
        // The sleep gives the worker time and the frame lets the result be applied. With 2000
        // rounds of at least 1 ms, the loop waits two seconds or more before it gives up.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frames(1);
    }
    EXPECT_EQ(label("Title/Main/Menu/NewGame/Label"), LocalizationManager::GetLocalizedText("menu", "newGame"));
    // Needed beside the comparison above: if the language never arrived, label and table could
    // both still say "New game" and agree.
    EXPECT_NE(label("Title/Main/Menu/NewGame/Label"), "New game");
    // The pages not shown yet follow too.
    EXPECT_EQ(label("Title/Achievements/Grid/Cats/Name"), LocalizationManager::GetLocalizedText("achievements", "Cats.title"));
    EXPECT_EQ(label("Title/Gallery/Pictures/Watcher/Caption"), LocalizationManager::GetLocalizedText("menu", "galleryWatcher"));
    // The log is not cleared in this test, so the count covers the load as well as the switch.
    EXPECT_EQ(log.count(LogLevel::Warning), 0) << "every key exists";
}

}  // namespace
}  // namespace unseen::test
