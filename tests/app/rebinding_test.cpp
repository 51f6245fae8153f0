// A key chosen on the controls page survives a restart of the executable and drives the player: one
// run rebinds "Move forward" from W to I through the pause input, the settings menu and its controls
// page (keys alone); the next runs (same --data-dir) walk with I, and W no longer moves the player.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

using nlohmann::json;

std::string KeyPress(int frame, const std::string& key, int hold = 1) {
    return R"({"frame": )" + std::to_string(frame) + R"(, "key": ")" + key + R"(", "down": true}, {"frame": )" +
           std::to_string(frame + hold) + R"(, "key": ")" + key + R"(", "down": false})";
}

TEST(Rebinding, AKeyChosenOnTheControlsPageSurvivesARestartAndWalksThePlayer) {
    TempDir dir;
    // Pause opens the playground's settings menu; Controls; Enter on "Move forward"; then I.
    dir.write("rebind.json", "{\"events\": [" + KeyPress(5, "p") + R"(, {"frame": 10, "call": "SettingsMenu/SettingsMenu.ShowPage", "arg": 2}, )" +
                                 KeyPress(14, "enter") + ", " + KeyPress(20, "i") + "]}");
    const std::string common = "--headless --scene playground --fixed-dt 0.0167 --data-dir " + dir.path();
    RunResult first = RunGame(common + " --frames 30 --input " + dir.file("rebind.json"));
    ASSERT_EQ(first.status, 0) << first.output;
    const json stored = json::parse(dir.read("preferences.json"), nullptr, false);
    ASSERT_TRUE(stored.contains("controlBindings")) << dir.read("preferences.json");
    EXPECT_NE(stored["controlBindings"].get<std::string>().find("<Keyboard>/i"), std::string::npos) << stored["controlBindings"];

    auto walk = [&](const std::string& key) {
        dir.write("walk.json", "{\"events\": [" + KeyPress(10, key, 60) + "]}");
        RunResult run = RunGame(common + " --frames 62 --input " + dir.file("walk.json") + " --dump " + dir.file("dump.json"));
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find("[warning]"), std::string::npos) << run.output;
        const json dump = json::parse(dir.read("dump.json"), nullptr, false);
        return FindObject(dump, "Player");
    };
    const json withI = walk("i");
    const json withW = walk("w");
    ASSERT_FALSE(withI.is_null());
    ASSERT_FALSE(withW.is_null());
    EXPECT_GT(withI["components"]["FirstPersonController"]["_speed"].get<float>(), 1.0f) << "I walks";
    EXPECT_EQ(withW["components"]["FirstPersonController"]["_speed"].get<float>(), 0.0f) << "W does nothing now";
    const auto& a = withI["position"];
    const auto& b = withW["position"];
    const float moved = std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
    EXPECT_GT(moved, 1.0f) << "the player walked forward with the stored key";
}

}  // namespace
}  // namespace unseen::test
