// The pause menu of content/templates/pause_menu.json in a level: pausing and resuming by the pause
// input and by its buttons, its pages, the cursor, phones, focus changes, and leaving the scene from it.
#include <filesystem>

#include "engine/core/log.h"
#include "engine/dialogue/dialogue_runtime.h"
#include "engine/input/player_input.h"
#include "engine/ui/controls.h"
#include "game/flow/GameManager.h"
#include "game/flow/PauseMenuManager.h"
#include "game/story/DialogueManager.h"
#include "tests/flow/flow_world.h"
#include "tests/loop/loop_world.h"

namespace unseen::test {
namespace {

class PauseMenuTest : public LoopWorld {
protected:
    void Click(const std::string& button) {
        world->FindByPath("PauseMenu/Menu/" + button)->GetComponent<Button>()->Press();
        Frames(1);
    }
    const std::string& map() const { return player->GetComponent<PlayerInput>()->currentActionMap()->name(); }
    bool cursorFree() const { return screen.cursorLockState() == CursorLockMode::None && screen.cursorVisible(); }
    bool cursorLocked() const { return screen.cursorLockState() == CursorLockMode::Locked && !screen.cursorVisible(); }
};

TEST_F(PauseMenuTest, ThePauseKeyStopsTimeFreesTheCursorAndOpensTheMainPageOnResume) {
    BuildLoop();
    ASSERT_TRUE(cursorLocked());
    PressKey("escape");
    ASSERT_TRUE(paused());
    EXPECT_EQ(world->time().timeScale, 0.0f);
    EXPECT_TRUE(cursorFree());
    EXPECT_TRUE(shownInMenu("Main"));
    EXPECT_FALSE(shownInMenu("SettingsMenu"));
    EXPECT_EQ(selected(), world->FindByPath("PauseMenu/Menu/Main/Resume")) << "keys and gamepads act on Resume at once";
    EXPECT_TRUE(controller->disableMovement);
    EXPECT_EQ(map(), "UI_Navigation");

    Vec3 at = position();
    Play(R"([{"frame": 1, "key": "w", "down": true}, {"frame": 30, "key": "w", "down": false}])");
    Frames(30);
    EXPECT_EQ(position(), at) << "the movement keys do nothing while paused";

    PressKey("p");
    EXPECT_FALSE(paused()) << "the pause key of the menus' map resumes";
    EXPECT_EQ(world->time().timeScale, 1.0f);
    EXPECT_TRUE(cursorLocked());
    EXPECT_FALSE(shownInMenu(""));
    EXPECT_FALSE(controller->disableMovement);
    EXPECT_EQ(map(), "Gameplay");
}

TEST_F(PauseMenuTest, TheResumeButtonResumes) {
    BuildLoop();
    menu->Pause();
    Click("Main/Resume");
    EXPECT_FALSE(paused());
    EXPECT_FALSE(shownInMenu(""));
    EXPECT_EQ(world->time().timeScale, 1.0f);
}

TEST_F(PauseMenuTest, ResumingFromTheSettingsPageClosesItAndTheNextPauseOpensTheMainPage) {
    BuildLoop();
    menu->Pause();
    Click("Main/Settings");
    EXPECT_FALSE(shownInMenu("Main"));
    EXPECT_TRUE(shownInMenu("SettingsMenu"));
    EXPECT_EQ(selected(), world->FindByPath("PauseMenu/Menu/SettingsMenu/Panel/Left/Frame Rate/Dropdown"))
        << "the settings menu starts keys and gamepads on its first control";

    PressKey("escape");
    EXPECT_FALSE(paused());
    EXPECT_FALSE(world->FindByPath("PauseMenu/Menu/SettingsMenu")->activeSelf()) << "resuming closed the settings page";
    EXPECT_FALSE(world->FindByPath("PauseMenu/Menu/Main")->activeSelf());

    PressKey("escape");
    EXPECT_TRUE(shownInMenu("Main"));
    EXPECT_FALSE(shownInMenu("SettingsMenu"));
    EXPECT_EQ(selected(), world->FindByPath("PauseMenu/Menu/Main/Resume"));
}

TEST_F(PauseMenuTest, BackLeavesTheSettingsPageForTheMainPage) {
    BuildLoop();
    menu->Pause();
    Click("Main/Settings");
    Click("SettingsMenu/Panel/Back");
    EXPECT_TRUE(shownInMenu("Main"));
    EXPECT_FALSE(shownInMenu("SettingsMenu"));
    EXPECT_EQ(selected(), world->FindByPath("PauseMenu/Menu/Main/Settings"));
    EXPECT_TRUE(paused());
}

TEST_F(PauseMenuTest, OnAPhoneTheTouchControlsHideAndResumingLocksTheCursorToo) {
    BuildLoop({.mobile = true});
    GameObject* touch = world->FindByPath("TouchControls");
    ASSERT_TRUE(touch->activeSelf());
    menu->Pause();
    EXPECT_FALSE(touch->activeSelf());
    EXPECT_EQ(map(), "Gameplay") << "phones keep the gameplay map; the menu's buttons resume";
    Click("Main/Resume");
    EXPECT_TRUE(touch->activeSelf());
    EXPECT_TRUE(cursorLocked());
}

TEST_F(PauseMenuTest, WithoutAPlayerPauseAndResumeStillShowTheMenuSetTimeAndTheCursor) {
    BuildLoop();
    world->Destroy(player);
    Frames(1);
    menu->Pause();
    EXPECT_TRUE(paused());
    EXPECT_TRUE(shownInMenu("Main"));
    EXPECT_EQ(world->time().timeScale, 0.0f);
    EXPECT_TRUE(cursorFree());
    menu->Resume();
    EXPECT_FALSE(shownInMenu(""));
    EXPECT_EQ(world->time().timeScale, 1.0f);
    EXPECT_TRUE(cursorLocked());
}

TEST_F(PauseMenuTest, LosingFocusPausesAndNothingButThePlayerResumes) {
    BuildLoop();
    world->SetApplicationFocus(false);
    EXPECT_TRUE(paused());
    EXPECT_TRUE(shownInMenu("Main"));
    world->SetApplicationFocus(true);
    Frames(30);
    EXPECT_TRUE(paused()) << "coming back finds the menu open";
    EXPECT_EQ(world->time().timeScale, 0.0f);
    EXPECT_TRUE(cursorFree()) << "the player's input state re-locks the cursor on focus; the menu frees it again";
    world->SetApplicationFocus(false);
    world->SetApplicationFocus(true);
    Frames(2);
    EXPECT_TRUE(paused()) << "a focus loss while paused does not toggle the pause";
    PressKey("escape");
    EXPECT_FALSE(paused());
    EXPECT_TRUE(cursorLocked());
}

TEST_F(PauseMenuTest, AMenuGoingAwayWhilePausedLeavesTimeRunning) {
    BuildLoop();
    menu->Pause();
    world->Destroy(world->FindByPath("PauseMenu"));
    Frames(1);
    EXPECT_EQ(world->time().timeScale, 1.0f) << "a next scene without a GameManager would stand still otherwise";
}

// Leaving from the menu needs a scene list: the flow world's title, level and other scenes.
class PauseMenuExitTest : public FlowWorld {
protected:
    void SetUp() override {
        level["objects"].push_back({{"name", "PauseMenu"}, {"template", "pause_menu"}});
        level["objects"].push_back({{"name", "Settings"},
                                    {"components", {{{"type", "LocalizationManager"}},
                                                    {{"type", "GameSettings"}, {"audioMixer", "mixer/Master"}}}}});
        std::filesystem::create_directories(content.file("templates"));
        for (const char* t : {"pause_menu.json", "settings_menu.json"})
            std::filesystem::copy_file(std::string(UNSEEN_TEST_CONTENT_DIR) + "/templates/" + t,
                                       content.file(std::string("templates/") + t));
        Load(1);
        Frames(1);
        pause = world->FindFirstObjectOfType<PauseMenuManager>();
        ASSERT_NE(pause, nullptr);
    }
    PauseMenuManager* pause = nullptr;
};

TEST_F(PauseMenuExitTest, ExitDuringADialogueEndsItAndLoadsTheSceneAtOnceEvenWhilePaused) {
    dialogue().BeginByTrigger(0, false);
    ASSERT_TRUE(Talking());
    pause->Pause();
    ASSERT_EQ(world->time().timeScale, 0.0f);
    pause->Exit(0);
    EXPECT_FALSE(Talking()) << "the dialogue ended with the exit";
    Frames(1);
    EXPECT_EQ(sceneName(), "title");
    Frames(1);
    EXPECT_EQ(world->time().timeScale, 1.0f) << "the loaded scene runs at normal speed";
}

TEST_F(PauseMenuExitTest, TheExitButtonLoadsBuildIndexZero) {
    pause->Pause();
    world->FindByPath("PauseMenu/Menu/Main/Exit")->GetComponent<Button>()->Press();
    Frames(2);
    EXPECT_EQ(sceneName(), "title");
}

}  // namespace
}  // namespace unseen::test
