// The level's story played by the bot from the title screen: each route ends with its achievement
// unlocked in the saved record (and no other), and a log free of warnings and errors.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

struct StoryRoute {
    const char* route;
    const char* achievement;
};

class StoryRouteTest : public ::testing::TestWithParam<StoryRoute> {};

bool HasLine(const std::string& output, const std::string& prefix) {
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST_P(StoryRouteTest, PlaysFromTheTitleToItsAchievement) {
    const StoryRoute& c = GetParam();
    TempDir dir;
    RunResult r = RunGame(std::string("--headless --fixed-dt 0.0167 --log-level info --scene title --frames 40000 --data-dir ") +
                          dir.path() + " --bot " + c.route + " --dump " + dir.file("dump.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(std::string(c.route) + ".route.json finished"), std::string::npos) << r.output;
    EXPECT_FALSE(HasLine(r.output, "[warning]")) << r.output;
    EXPECT_FALSE(HasLine(r.output, "[error]")) << r.output;
    EXPECT_FALSE(dir.read("playerData.dat").empty()) << "the unlock was saved";

    nlohmann::json dump = nlohmann::json::parse(dir.read("dump.json"), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    const nlohmann::json achievements =
        FindObject(dump, "ProgressionManager")["components"]["ProgressionManager"]["playerData"]["gameAchievements"];
    ASSERT_TRUE(achievements.is_object()) << dump.dump().substr(0, 400);
    for (const auto& [key, unlocked] : achievements.items())
        EXPECT_EQ(unlocked.get<bool>(), key == c.achievement) << key;
}

INSTANTIATE_TEST_SUITE_P(Level, StoryRouteTest,
                         ::testing::Values(StoryRoute{"ending_a", "EndingA"}, StoryRoute{"ending_b", "EndingB"}, StoryRoute{"ending_c", "EndingC"},
                                           StoryRoute{"caught", "Caught"}, StoryRoute{"feat_art", "ArtChallenge"},
                                           StoryRoute{"feat_cats", "Cats"}, StoryRoute{"feat_bombardiro", "Bombardiro"},
                                           StoryRoute{"feat_job", "Job"}),
                         [](const auto& info) { return std::string(info.param.route); });

}  // namespace
}  // namespace unseen::test
