// A gamepad alone reaches and uses every menu of the game: the title's pages (achievements, the
// gallery once unlocked, the settings menu and its controls page) and New game; in a level, the
// dialogue's choices and the pause menu with its settings page and its way back to the title. Each
// script is played by the executable, headless, and dumped at the moments that matter.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

using nlohmann::json;

class GamepadMenus : public ::testing::Test {
protected:
    void Press(int frame, const std::string& button) {
        add(R"({"frame": )" + std::to_string(frame) + R"(, "padButton": ")" + button + R"(", "down": true}, {"frame": )" +
            std::to_string(frame + 1) + R"(, "padButton": ")" + button + R"(", "down": false})");
    }
    void Dpad(int frame, int x, int y) {
        add(R"({"frame": )" + std::to_string(frame) + R"(, "pad": {"dpad": [)" + std::to_string(x) + ", " + std::to_string(y) +
            R"(]}}, {"frame": )" + std::to_string(frame + 2) + R"(, "pad": {"dpad": [0, 0]}})");
    }
    void add(const std::string& e) { events_ += (events_.empty() ? "" : ", ") + e; }

    // Plays the script up to `frames` and returns the dump.
    json At(const std::string& scene, int frames) {
        dir.write("pad.json", "{\"events\": [" + events_ + "]}");
        TempDir data;
        RunResult run = RunGame("--headless --scene " + scene + " --fixed-dt 0.0167 --frames " + std::to_string(frames) +
                                " --data-dir " + data.path() + " --input " + dir.file("pad.json") + " --dump " + dir.file("dump.json"));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
        json dump = json::parse(dir.read("dump.json"), nullptr, false);
        return dump.is_discarded() ? json::object() : dump;
    }
    static std::string Selected(const json& dump) {
        json es = FindObject(dump, "EventSystem");
        return es.is_null() || es["components"]["EventSystem"]["_selected"].is_null()
                   ? "<nothing>"
                   : es["components"]["EventSystem"]["_selected"].get<std::string>();
    }
    static bool Shown(const json& dump, const std::string& path) {
        json o = FindObject(dump, path);
        return !o.is_null() && o["activeInHierarchy"].get<bool>();
    }

    TempDir dir;
    std::string events_;
};

TEST_F(GamepadMenus, TheTitlesPagesTheSettingsAndTheControlsPageAndNewGame) {
    Dpad(10, 0, -1);      // Achievements
    Press(20, "south");   // open
    Press(30, "east");    // back
    Dpad(40, 0, -1);      // Settings
    Press(50, "south");
    for (int f = 60; f <= 92; f += 8) Dpad(f, 0, -1);   // down the left column...
    Dpad(95, 1, 0);                                     // ...and across to Controls
    Press(100, "south");
    for (int f = 110; f <= 140; f += 10) Dpad(f, 0, -1);  // to Interact
    Dpad(150, 1, 0);      // its pad button
    Press(160, "south");  // wait for a button...
    Press(170, "north");  // ...this one
    Press(180, "east");   // back to the settings panel
    Press(190, "east");   // back to the title
    Dpad(200, 0, 1);
    Dpad(210, 0, 1);      // New game
    Press(220, "south");

    struct Step {
        int frame;
        std::string selected, page;
    };
    const std::vector<Step> steps{
        {25, "Title/Achievements/Back", "Title/Achievements"},
        {35, "Title/Main/Menu/Achievements", "Title/Main"},
        {55, "Title/SettingsMenu/Panel/Left/Frame Rate/Dropdown", "Title/SettingsMenu/Panel"},
        {99, "Title/SettingsMenu/Panel/Controls", "Title/SettingsMenu/Panel"},
        {105, "Title/SettingsMenu/Controls/Rows/Move Forward/Keyboard", "Title/SettingsMenu/Controls"},
        {175, "Title/SettingsMenu/Controls/Rows/Interact/Gamepad", "Title/SettingsMenu/Controls"},
        {185, "Title/SettingsMenu/Panel/Controls", "Title/SettingsMenu/Panel"},
        {195, "Title/Main/Menu/Settings", "Title/Main"},
        {215, "Title/Main/Menu/NewGame", "Title/Main"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        json dump = At("title", s.frame);
        EXPECT_EQ(Selected(dump), s.selected);
        EXPECT_TRUE(Shown(dump, s.page));
        if (s.frame == 175) {
            const json label = FindObject(dump, "Title/SettingsMenu/Controls/Status");
            EXPECT_EQ(label["components"]["Text"]["text"], "") << "the north button was taken; nothing waits";
        }
    }
    EXPECT_EQ(At("title", 232)["scene"], "level") << "New game, chosen with south";
}

TEST_F(GamepadMenus, TheGalleryOpensOnceUnlocked) {
    for (const char* key : {"EndingA", "EndingB", "EndingC", "ArtChallenge", "Eight", "Cats", "Caught", "Job", "Bombardiro"})
        add(R"({"frame": 4, "call": "AchievementManager/AchievementManager.UnlockAchievement", "arg": ")" + std::string(key) + "\"}");
    add(R"({"frame": 6, "call": "Title Screen/StartScreenManager.UnlockGallery"})");
    for (int f = 10; f <= 40; f += 10) Dpad(f, 0, -1);
    Press(50, "south");
    Press(60, "east");
    json open = At("title", 55);
    EXPECT_TRUE(Shown(open, "Title/Gallery"));
    EXPECT_EQ(Selected(open), "Title/Gallery/Back");
    json back = At("title", 65);
    EXPECT_TRUE(Shown(back, "Title/Main"));
    EXPECT_EQ(Selected(back), "Title/Main/Menu/Gallery") << "back where it left";
}

TEST_F(GamepadMenus, ALevelsChoicesAndPauseMenuAndTheWayBackToTheTitle) {
    Press(125, "west");  // the pad is the player's device from here on
    add(R"({"frame": 130, "pad": {"leftStick": [0, 1]}}, {"frame": 195, "pad": {"leftStick": [0, 0]}})");
    for (int f = 200; f <= 260; f += 10) Press(f, "south");  // talk, and through Agnes's lines
    Dpad(266, 0, -1);                                         // the second choice
    Press(272, "south");
    Press(290, "start");  // pause
    Dpad(300, 0, -1);     // Settings
    Press(310, "south");
    Press(320, "east");   // back to the main page
    Dpad(330, 0, -1);     // Exit to main menu
    Press(340, "south");

    json choice = At("loop_test", 270);
    EXPECT_EQ(Selected(choice), "DialogueUI/PlayerPanel/Choice 2");
    json taken = At("loop_test", 280);
    EXPECT_FALSE(Shown(taken, "DialogueUI/PlayerPanel"));
    EXPECT_TRUE(FindObject(taken, "Objectives")["components"]["ObjectiveManager"]["objectives"][0]["completed"].get<bool>())
        << "\"Give me the key.\"";
    json paused = At("loop_test", 295);
    EXPECT_TRUE(Shown(paused, "PauseMenu/Menu/Main"));
    EXPECT_EQ(Selected(paused), "PauseMenu/Menu/Main/Resume");
    json settings = At("loop_test", 315);
    EXPECT_TRUE(Shown(settings, "PauseMenu/Menu/SettingsMenu"));
    EXPECT_EQ(Selected(settings), "PauseMenu/Menu/SettingsMenu/Panel/Left/Frame Rate/Dropdown");
    json back = At("loop_test", 325);
    EXPECT_EQ(Selected(back), "PauseMenu/Menu/Main/Settings");
    EXPECT_EQ(At("loop_test", 360)["scene"], "title") << "Exit to main menu";
}

}  // namespace
}  // namespace unseen::test
