// The bot and the recorder on the real executable and the real level: a route through the house
// and the yard plays to its end, a route that cannot be walked fails with one line saying where,
// and what a run played replays to the same place.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

// The fixed time step makes a run repeatable frame for frame, which the replay comparison depends
// on. The trailing space lets further options be appended directly.
const char* kRun = "--headless --fixed-dt 0.0167 --log-level info ";

// rfind with position 0 matches only at the start of a line, so a prefix that turns up later in a
// message is not counted.
std::vector<std::string> Lines(const std::string& output, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

TEST(BotTest, WalksFromTheGateUpstairsAndOutToTheYard) {
    TempDir dir;
    // One run writes both files: the dump gives the end state and the frame count, the recording
    // gives the input for the replay below.
    RunResult r = RunGame(kRun + std::string("--data-dir ") + dir.path() + " --bot upstairs_and_yard --dump " +
                          dir.file("dump.json") + " --record " + dir.file("played.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("finished: 10 steps"), std::string::npos) << r.output;
    EXPECT_TRUE(Lines(r.output, "[warning]").empty()) << r.output;
    EXPECT_TRUE(Lines(r.output, "[error]").empty()) << r.output;
    // With exceptions switched off, bad JSON comes back as a discarded value, which the ASSERT
    // below turns into an ordinary test failure.
    nlohmann::json dump = nlohmann::json::parse(dir.read("dump.json"), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    auto p = FindObject(dump, "Player")["position"];
    auto well = FindObject(dump, "Level/Spots/AtWell")["position"];
    // Distance is measured over x and z only, so a difference in height does not count.
    EXPECT_LT(std::hypot(p[0].get<float>() - well[0].get<float>(), p[2].get<float>() - well[2].get<float>()), 0.8f)
        << "ends at the well: " << p;

    // What the bot played, replayed as scripted input for as many frames, ends in the same place.
    long frames = dump["frame"].get<long>();
    // There is no bot in this run, so the scene and the length must be given: without the same
    // frame count the two dumps would show different moments.
    RunResult replay = RunGame(kRun + std::string("--data-dir ") + dir.path() + " --scene level --frames " +
                               std::to_string(frames) + " --input " + dir.file("played.json") + " --dump " +
                               dir.file("replayed.json"));
    ASSERT_EQ(replay.status, 0) << replay.output;
    nlohmann::json again = nlohmann::json::parse(dir.read("replayed.json"), nullptr, false);
    ASSERT_FALSE(again.is_discarded());
    nlohmann::json a = FindObject(dump, "Player"), b = FindObject(again, "Player");
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a["position"][i].get<float>(), b["position"][i].get<float>(), 1e-3f) << i;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a["rotation"][i].get<float>(), b["rotation"][i].get<float>(), 1e-3f) << i;
    // CameraTarget is a separate object under the player, so a drift in its rotation would not
    // show in the checks above.
    EXPECT_NEAR(FindObject(dump, "Player/CameraTarget")["rotation"][0].get<float>(),
                FindObject(again, "Player/CameraTarget")["rotation"][0].get<float>(), 1e-3f);
}

TEST(BotTest, WalksToEveryPlaceOfTheLevelThatIsOpenAtTheStart) {
    TempDir dir;
    // A bare route name is given here; the message shows that it stands for level_tour.route.json.
    RunResult r = RunGame(kRun + std::string("--data-dir ") + dir.path() + " --bot level_tour");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("level_tour.route.json finished"), std::string::npos) << r.output;
}

struct BrokenRoute {
    const char* name;
    // A JSON array, pasted as it is into a route for the level scene.
    const char* steps;
    const char* says;  // in the one error line
    const char* step;  // "step N of M"
};

class BotFailureTest : public ::testing::TestWithParam<BrokenRoute> {};

TEST_P(BotFailureTest, FailsWithOneLineNamingTheStepAndWhereTheBotIs) {
    const BrokenRoute& c = GetParam();
    TempDir dir;
    dir.write("broken.route.json", std::string(R"({"scene": "level", "steps": )") + c.steps + "}");
    RunResult r = RunGame(kRun + std::string("--data-dir ") + dir.path() + " --bot " + dir.file("broken.route.json"));
    // Status 3 means the route failed during the run, unlike the 1 expected below for a route file
    // that is refused.
    EXPECT_EQ(r.status, 3) << r.output;
    std::vector<std::string> errors = Lines(r.output, "[error]");
    // Exactly one error is required, and the ASSERT also keeps errors[0] from being read out of an
    // empty vector.
    ASSERT_EQ(errors.size(), 1u) << r.output;
    EXPECT_NE(errors[0].find(c.step), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("the bot is at ("), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("broken.route.json"), std::string::npos) << errors[0];
}

// Steps are counted from 1. The two unreachable points differ in how far out they lie: z 52 still
// has a walkable point near it to report, z 90 has none within 20 m. In the expectation case
// MoveSpeed is 4.0 and not 9, so the step gives up after its 0.5 s timeout. The last route lists
// two choices where the conversation ends after one.
INSTANTIATE_TEST_SUITE_P(
    Routes, BotFailureTest,
    ::testing::Values(
        BrokenRoute{"BeyondTheFence", R"([{"talk": true}, {"walkTo": "FrontPorch"}, {"walkTo": [0, 0, 52]}])",
                    "(0.00, 0.00, 52.00) cannot be reached: the nearest walkable point", "step 3 of 3"},
        BrokenRoute{"FarOffTheLevel", R"([{"walkTo": [0, 0, 90]}])",
                    "(0.00, 0.00, 90.00) cannot be reached: nothing walkable within 20 m", "step 1 of 1"},
        BrokenRoute{"BehindTheClosedShedDoor", R"([{"talk": true}, {"walkTo": "ShedFront"}, {"walkTo": "ShedInside", "within": 0.4}])",
                    "stuck for 6 s", "step 3 of 3"},
        BrokenRoute{"NoSuchPlace", R"([{"walkTo": "Narnia"}])", "no active object \"Narnia\"", "step 1 of 1"},
        BrokenRoute{"AnExpectationThatDoesNotHold",
                    R"([{"wait": 0.2}, {"expect": "Player/FirstPersonController.MoveSpeed == 9", "timeout": 0.5}])",
                    "expected Player/FirstPersonController.MoveSpeed == 9, found 4.0", "step 2 of 2"},
        BrokenRoute{"MoreChoicesThanTheConversationOffers", R"([{"talk": true, "choices": [1, 1]}])",
                    "the conversation ended after 1 of its 2 choices", "step 1 of 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BotTest, PressesInteractAndPicksChoicesWithTheNavigationKeys) {
    TempDir dir;
    dir.write("keys.route.json", R"({"scene": "level", "steps": [
        {"interact": true}, {"choose": 3}, {"press": "escape", "hold": 0.1}, {"wait": 0.1}]})");
    RunResult r = RunGame(kRun + std::string("--data-dir ") + dir.path() + " --bot " + dir.file("keys.route.json") +
                          " --record " + dir.file("keys.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    nlohmann::json played = nlohmann::json::parse(dir.read("keys.json"), nullptr, false);
    ASSERT_FALSE(played.is_discarded());
    std::vector<std::string> keys;
    // Starting at -1 lets a key change on frame 0 pass the strictly-greater check.
    long lastFrame = -1;
    for (const auto& e : played["events"]) {
        if (!e.contains("key")) continue;
        EXPECT_GT(e["frame"].get<long>(), lastFrame) << "one key change a frame, so every press is seen: " << e;
        lastFrame = e["frame"].get<long>();
        keys.push_back(e["key"].get<std::string>() + (e["down"].get<bool>() ? " down" : " up"));
    }
    // The first choice is selected when choices appear: two moves down, then submit.
    std::vector<std::string> expected = {"e down",         "e up",     "downArrow down", "downArrow up",
                                         "downArrow down", "downArrow up", "enter down",  "enter up",
                                         "escape down",    "escape up"};
    // Comparing whole lists also catches extra, missing or reordered key changes. The wait step
    // adds none.
    EXPECT_EQ(keys, expected);
}

TEST(BotTest, ARunThatEndsFirstFailsTheRoute) {
    TempDir dir;
    // 20 frames of 0.0167 s are about a third of a second, too short to finish even the first of
    // the ten steps.
    RunResult r = RunGame(kRun + std::string("--frames 20 --data-dir ") + dir.path() + " --bot upstairs_and_yard");
    EXPECT_EQ(r.status, 3) << r.output;
    std::vector<std::string> errors = Lines(r.output, "[error]");
    ASSERT_EQ(errors.size(), 1u) << r.output;
    EXPECT_NE(errors[0].find("step 1 of 10"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("the run ended"), std::string::npos) << errors[0];
}

TEST(BotTest, ADamagedRouteFileIsRefusedWithTheFileAndTheStep) {
    TempDir dir;
    // The first step is valid, so the error must name step 2, whose walkTo is a bare number
    // instead of a name or a coordinate list.
    dir.write("bad.route.json", R"({"steps": [{"wait": 1}, {"walkTo": 12}]})");
    RunResult r = RunGame(kRun + std::string("--data-dir ") + dir.path() + " --bot " + dir.file("bad.route.json"));
    EXPECT_EQ(r.status, 1) << r.output;
    std::vector<std::string> errors = Lines(r.output, "[error]");
    ASSERT_EQ(errors.size(), 1u) << r.output;
    EXPECT_NE(errors[0].find("bad.route.json: step 2: \"walkTo\" must be"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace unseen::test
