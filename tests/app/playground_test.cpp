// The playground scene as a player gets it: run the real executable headless with scripted input
// and read back where the player ended up.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

// Each instance plays one whole headless run in its constructor, so a test only reads results
// afterwards. `events` is the text of a JSON array, and the temporary directory holds both the
// input script and the dump.
struct PlaygroundRun {
    TempDir dir;
    nlohmann::json dump;
    RunResult result;
    PlaygroundRun(const std::string& flags, const std::string& events, int frames) {
        dir.write("input.json", "{\"events\": " + events + "}");
        result = RunGame("--headless --scene playground --fixed-dt 0.0166 --frames " + std::to_string(frames) + " " + flags +
                         " --data-dir " + dir.path() + " --input " + dir.file("input.json") + " --dump " + dir.file("dump.json"));
        // With exceptions off, a missing or broken dump parses to a discarded value, so the test
        // still reaches its check of the exit status and prints the game's output.
        dump = nlohmann::json::parse(dir.read("dump.json"), nullptr, false);
    }
    float playerZ() const { return FindObject(dump, "Player")["position"][2].get<float>(); }
    bool active(const std::string& path) const { return FindObject(dump, path)["activeInHierarchy"].get<bool>(); }
};

TEST(PlaygroundTest, KeyboardWalksTheDesktopPlayerForward) {
    // W is held for 60 frames of 0.0166 s, about one second, and the run goes on for a few frames
    // after the release.
    PlaygroundRun run("", R"([{"frame": 2, "key": "w", "down": true}, {"frame": 62, "key": "w", "down": false}])", 70);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_GT(run.playerZ(), -8.0f + 3.0f) << "about four metres in a second";
    EXPECT_FALSE(run.active("TouchControls"));
    EXPECT_TRUE(run.active("HUD/DesktopHint"));
}

TEST(PlaygroundTest, TouchStickWalksThePhonePlayerForward) {
    // Screen y grows downwards: the finger goes from 0.74 up to 0.62 and rests there for 60
    // frames, which pushes the stick forward.
    PlaygroundRun run("--mobile", R"([{"frame": 5, "touch": {"id": 1, "x": 0.145, "y": 0.74, "phase": "down"}},
                                     {"frame": 6, "touch": {"id": 1, "x": 0.145, "y": 0.62, "phase": "move"}},
                                     {"frame": 66, "touch": {"id": 1, "x": 0.145, "y": 0.62, "phase": "up"}}])",
                      70);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_GT(run.playerZ(), -8.0f + 3.0f);
    EXPECT_TRUE(run.active("TouchControls"));
    EXPECT_FALSE(run.active("HUD/DesktopHint"));
    // The touch stick reaches the player's input as a gamepad.
    EXPECT_EQ(FindObject(run.dump, "Player")["components"]["PlayerInput"]["_currentControlScheme"], "Gamepad");
}

// Yaw of the phone player after one look finger moves from x = 0.98 to `endX` (screen fractions) in
// ten equal steps, degrees.
float YawAfterSwipe(float endX) {
    std::string events = R"([{"frame": 5, "touch": {"id": 2, "x": 0.98, "y": 0.4, "phase": "down"}})";
    // Each position is computed from the start, not the previous step, so the tenth lands on
    // `endX`: for 0.48 the steps are 0.93, 0.88 and so on, in frames 6 to 15.
    for (int i = 1; i <= 10; ++i)
        events += R"(, {"frame": )" + std::to_string(5 + i) + R"(, "touch": {"id": 2, "x": )" +
                  std::to_string(0.98f + (endX - 0.98f) * i / 10) + R"(, "y": 0.4, "phase": "move"}})";
    events += R"(, {"frame": 17, "touch": {"id": 2, "x": )" + std::to_string(endX) + R"(, "y": 0.4, "phase": "up"}}])";
    PlaygroundRun run("--mobile --resolution 1280x720", events, 20);
    // ASSERT_EQ needs a void function, so a failed run is only recorded here.
    EXPECT_EQ(run.result.status, 0) << run.result.output;
    const nlohmann::json player = FindObject(run.dump, "Player");
    const auto& q = player["rotation"];
    // The rotation is stored x, y, z, w. For a turn about the y axis alone, y = w = 0.7071 gives 2
    // * 45 = 90 degrees.
    return 2.0f * std::atan2(q[1].get<float>(), q[3].get<float>()) * 180.0f / 3.14159265f;
}

TEST(PlaygroundTest, ASwipeAcrossHalfThePhoneScreenTurnsTheViewAQuarterToAHalfTurn) {
    float half = YawAfterSwipe(0.48f);
    EXPECT_GE(std::fabs(half), 90.0f) << half;
    EXPECT_LE(std::fabs(half), 180.0f) << half;
    // A short swipe (25 pixels) turns it a little, not most of a turn.
    float shortSwipe = YawAfterSwipe(0.98f - 25.0f / 1280.0f);
    // The lower bound below catches a short swipe being ignored altogether.
    EXPECT_LT(std::fabs(shortSwipe), 10.0f) << shortSwipe;
    EXPECT_GT(std::fabs(shortSwipe), 1.0f) << shortSwipe;
}

}  // namespace
}  // namespace unseen::test
