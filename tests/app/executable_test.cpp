// Runs the real executable headless, as a player's machine or CI would.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

TEST(ExecutableTest, HelpAndBadArguments) {
    EXPECT_EQ(RunGame("--help").status, 0);
    RunResult bad = RunGame("--frames banana");
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.output.find("--frames"), std::string::npos);
}

TEST(ExecutableTest, UnknownSceneFailsWithAnErrorLine) {
    TempDir dir;
    RunResult r = RunGame("--headless --frames 1 --data-dir " + dir.path() + " --scene no_such_scene");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("[error] Scene 'no_such_scene'"), std::string::npos) << r.output;
}

TEST(ExecutableTest, HeadlessRunWritesTheDump) {
    TempDir dir;
    RunResult r = RunGame("--headless --frames 5 --fixed-dt 0.02 --data-dir " + dir.path() + " --dump " + dir.file("dump.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    nlohmann::json dump = nlohmann::json::parse(dir.read("dump.json"), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_EQ(dump["frame"], 5);
    EXPECT_TRUE(dump["objects"].is_array());
    EXPECT_TRUE(dump.contains("scene"));
    EXPECT_EQ(dump["timeScale"], 1.0);
}

}  // namespace
}  // namespace unseen::test
