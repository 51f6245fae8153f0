// Every setting survives a restart of the executable: one run changes each through the operations the
// menu calls, the next run (same --data-dir, whose preferences file is the config folder's) applies
// them on its start and shows them in the menu; under Xvfb the window itself comes back at the chosen
// size.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "tests/render/xvfb_display.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

const nlohmann::json& Component(const nlohmann::json& dump, const std::string& path, const std::string& type) {
    static const nlohmann::json none;
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return o["components"].contains(type) ? o["components"][type] : none;
    ADD_FAILURE() << "the dump has no " << path;
    return none;
}

std::string Call(int frame, const std::string& op, const std::string& arg) {
    return R"({"frame": )" + std::to_string(frame) + R"(, "call": "Settings/GameSettings.)" + op + R"(", "arg": )" + arg + "}";
}

TEST(SettingsRoundTrip, EverySettingSurvivesARestart) {
    TempDir dir;
    dir.write("change.json", "{\"events\": [" + Call(3, "ChangeFps", "0") + ", " + Call(3, "ChangeWindowMode", "1") + ", " +
                                 Call(3, "ChangeResolution", "0") + ", " + Call(3, "ToggleVsync", "true") + ", " +
                                 Call(3, "SetMasterVolume", "0.35") + ", " + Call(3, "SetCameraSensitivity", "0.7") + ", " +
                                 Call(3, "SetCameraSensitivity_X", "0.4") + ", " + Call(3, "SetCameraSensitivity_Y", "0.3") +
                                 ", " + Call(3, "ToggleInvertCameraMovement", "true") + ", " + Call(3, "ReduceMotion", "true") +
                                 ", " + Call(3, "ChangeLanguage", "5") + "]}");
    const std::string common = "--headless --scene playground --fixed-dt 0.0167 --data-dir " + dir.path();
    RunResult first = RunGame(common + " --frames 10 --input " + dir.file("change.json"));
    ASSERT_EQ(first.status, 0) << first.output;
    const nlohmann::json stored = nlohmann::json::parse(dir.read("preferences.json"), nullptr, false);
    ASSERT_FALSE(stored.is_discarded()) << dir.read("preferences.json");

    RunResult second = RunGame(common + " --frames 30 --dump " + dir.file("dump.json"));
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.output.find("[warning]"), std::string::npos) << second.output;
    const nlohmann::json dump = nlohmann::json::parse(dir.read("dump.json"), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());

    const std::string menu = "SettingsMenu/Panel/";
    EXPECT_EQ(Component(dump, menu + "Left/Frame Rate/Dropdown", "Dropdown")["value"], 0);
    EXPECT_EQ(Component(dump, menu + "Left/Window Mode/Dropdown", "Dropdown")["value"], 1);
    EXPECT_EQ(Component(dump, menu + "Left/Resolution/Dropdown", "Dropdown")["value"], 0);
    EXPECT_EQ(Component(dump, menu + "Left/Resolution/Dropdown", "Dropdown")["interactable"], true) << "a window";
    EXPECT_EQ(Component(dump, menu + "Left/Vertical Sync", "Toggle")["isOn"], true);
    EXPECT_EQ(Component(dump, menu + "Left/Language/Dropdown", "Dropdown")["value"], 5);
    EXPECT_NEAR(Component(dump, menu + "Right/Master Volume/Slider", "Slider")["value"].get<float>(), 0.35f, 1e-5f);
    EXPECT_NEAR(Component(dump, menu + "Right/Horizontal/Slider", "Slider")["value"].get<float>(), 0.4f, 1e-5f);
    EXPECT_NEAR(Component(dump, menu + "Right/Vertical/Slider", "Slider")["value"].get<float>(), 0.3f, 1e-5f);
    EXPECT_EQ(Component(dump, menu + "Right/Invert Camera", "Toggle")["isOn"], true);
    EXPECT_EQ(Component(dump, menu + "Right/Reduce Motion", "Toggle")["isOn"], true);
    EXPECT_EQ(Component(dump, menu + "Title", "Text")["text"], "Einstellungen") << "in the stored language";

    const nlohmann::json& player = Component(dump, "Player", "FirstPersonController");
    EXPECT_NEAR(player["RotationSpeed"].get<float>(), 0.01f + 0.7f * 0.99f, 1e-5f);
    EXPECT_NEAR(player["RotationSpeed_X"].get<float>(), 0.01f + 0.4f * 0.99f, 1e-5f);
    EXPECT_NEAR(player["RotationSpeed_Y"].get<float>(), 0.01f + 0.3f * 0.99f, 1e-5f);
    EXPECT_EQ(player["enableMotion"], false);

    // Applying and filling the menu stored every value again, unchanged. The resolution went from
    // the menu's index to the text it stands for (the apply step) and back (the menu's own call).
    const nlohmann::json again = nlohmann::json::parse(dir.read("preferences.json"), nullptr, false);
    for (const char* key : {"fpsSetting", "windowModeSetting", "resolutionSetting", "vsyncSetting", "cameraSensitivity",
                            "cameraSensitivity_X", "cameraSensitivity_Y", "invertCameraMovement", "reduceMotion",
                            "masterVolume", "selectedLanguage"})
        EXPECT_EQ(again[key], stored[key]) << key;
    EXPECT_EQ(stored["resolutionSetting"], 0) << "the menu's form";

    // The real window: stored windowed at 1024x576 wins over the command line's 1280x720.
    XvfbDisplay display;
    std::string whyNot;
    if (!display.Start(whyNot)) GTEST_SKIP() << "the window check needs Xvfb: " << whyNot;
    RunResult windowed = RunGame("--scene playground --frames 5 --fixed-dt 0.0167 --windowed --resolution 1280x720 --data-dir " +
                                 dir.path() + " --screenshot " + dir.file("shot.png"));
    ASSERT_EQ(windowed.status, 0) << windowed.output;
    int w = 0, h = 0, channels = 0;
    ASSERT_TRUE(stbi_info(dir.file("shot.png").c_str(), &w, &h, &channels)) << windowed.output;
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 576);
}

}  // namespace
}  // namespace unseen::test

namespace unseen::test {
namespace {

// The accessibility page's settings survive a restart of the executable too, on a level scene: the
// player's own view (after the intro's staged shot) takes the stored field of view and the view volume
// widens with it, the sprint mode reaches the player's input state, and the page shows every value.
TEST(SettingsRoundTrip, TheAccessibilitySettingsSurviveARestart) {
    TempDir dir;
    dir.write("change.json", "{\"events\": [" + Call(3, "SetFieldOfView", "90") + ", " + Call(3, "SetBrightness", "0.75") + ", " +
                                 Call(3, "ChangeTextSize", "1") + ", " + Call(3, "ToggleCaptions", "false") + ", " +
                                 Call(3, "ChangeSprintMode", "1") + "]}");
    const std::string common = "--headless --scene loop_test --fixed-dt 0.0167 --data-dir " + dir.path();
    RunResult first = RunGame(common + " --frames 10 --input " + dir.file("change.json"));
    ASSERT_EQ(first.status, 0) << first.output;

    RunResult second = RunGame(common + " --frames 200 --dump " + dir.file("dump.json"));
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.output.find("[warning]"), std::string::npos) << second.output;
    const nlohmann::json dump = nlohmann::json::parse(dir.read("dump.json"), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());

    EXPECT_NEAR(Component(dump, "Main Camera", "Camera")["fieldOfView"].get<float>(), 90.0f, 1e-3f);
    const nlohmann::json volume = FindObject(dump, "Player/CameraTarget/PlayerFoV");
    ASSERT_FALSE(volume.is_null());
    EXPECT_NEAR(volume["scale"][0].get<float>(), 1.0f / std::tan(32.5f * 3.14159265f / 180.0f), 1e-3f);
    EXPECT_EQ(Component(dump, "Player", "PlayerInputs")["toggleSprint"], true);

    const std::string page = "PauseMenu/Menu/SettingsMenu/Panel/Accessibility/";
    EXPECT_NEAR(Component(dump, page + "Right/Field of View/Slider", "Slider")["value"].get<float>(), 90.0f, 1e-4f);
    EXPECT_EQ(Component(dump, page + "Right/Field of View/Value", "Text")["text"], "90\u00b0");
    EXPECT_NEAR(Component(dump, page + "Right/Brightness/Slider", "Slider")["value"].get<float>(), 0.75f, 1e-5f);
    EXPECT_EQ(Component(dump, page + "Left/Text Size/Dropdown", "Dropdown")["value"], 1);
    EXPECT_EQ(Component(dump, page + "Left/Captions", "Toggle")["isOn"], false);
    EXPECT_EQ(Component(dump, page + "Left/Sprint/Dropdown", "Dropdown")["value"], 1);
}

}  // namespace
}  // namespace unseen::test
