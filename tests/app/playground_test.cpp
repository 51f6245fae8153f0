// The playground scene as a player gets it: run the real executable headless with scripted input
// and read back where the player ended up.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

struct PlaygroundRun {
    TempDir dir;
    nlohmann::json dump;
    RunResult result;
    PlaygroundRun(const std::string& flags, const std::string& events, int frames) {
        dir.write("input.json", "{\"events\": " + events + "}");
        result = RunGame("--headless --scene playground --fixed-dt 0.0166 --frames " + std::to_string(frames) + " " + flags +
                         " --data-dir " + dir.path() + " --input " + dir.file("input.json") + " --dump " + dir.file("dump.json"));
        dump = nlohmann::json::parse(dir.read("dump.json"), nullptr, false);
    }
    float playerZ() const { return FindObject(dump, "Player")["position"][2].get<float>(); }
    bool active(const std::string& path) const { return FindObject(dump, path)["activeInHierarchy"].get<bool>(); }
};

TEST(PlaygroundTest, KeyboardWalksTheDesktopPlayerForward) {
    PlaygroundRun run("", R"([{"frame": 2, "key": "w", "down": true}, {"frame": 62, "key": "w", "down": false}])", 70);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_GT(run.playerZ(), -8.0f + 3.0f) << "about four metres in a second";
    EXPECT_FALSE(run.active("TouchControls"));
    EXPECT_TRUE(run.active("HUD/DesktopHint"));
}

TEST(PlaygroundTest, TouchStickWalksThePhonePlayerForward) {
    PlaygroundRun run("--mobile", R"([{"frame": 5, "touch": {"id": 1, "x": 0.145, "y": 0.74, "phase": "down"}},
                                     {"frame": 6, "touch": {"id": 1, "x": 0.145, "y": 0.62, "phase": "move"}},
                                     {"frame": 66, "touch": {"id": 1, "x": 0.145, "y": 0.62, "phase": "up"}}])",
                      70);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_GT(run.playerZ(), -8.0f + 3.0f);
    EXPECT_TRUE(run.active("TouchControls"));
    EXPECT_FALSE(run.active("HUD/DesktopHint"));
    EXPECT_EQ(FindObject(run.dump, "Player")["components"]["PlayerInput"]["_currentControlScheme"], "Gamepad");
}

}  // namespace
}  // namespace unseen::test
