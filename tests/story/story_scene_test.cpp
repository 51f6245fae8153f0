// The story test scene as a player gets it: the real executable, headless, until its timed scene
// events have completed the objective.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

const nlohmann::json& Find(const nlohmann::json& dump, const std::string& path) {
    static const nlohmann::json none = nlohmann::json::object();
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return o;
    ADD_FAILURE() << "the dump has no " << path;
    return none;
}

nlohmann::json RunFor(TempDir& dir, int frames) {
    RunResult run = RunGame("--headless --scene story_test --fixed-dt 0.0167 --frames " + std::to_string(frames) +
                            " --data-dir " + dir.path() + " --dump " + dir.file("dump.json"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    return nlohmann::json::parse(dir.read("dump.json"), nullptr, false);
}

TEST(StoryScene, SceneEventsCompleteTheObjectiveAndSwitchItsObjects) {
    TempDir early, late;
    // 5 seconds in: one sub-objective done, the prompt still over the fuse box.
    nlohmann::json dump = RunFor(early, 300);
    ASSERT_FALSE(dump.is_discarded());
    auto fuses = Find(dump, "Story")["components"]["ObjectiveManager"]["objectives"][0];
    EXPECT_TRUE(fuses["subObjectives"][0]["completed"].get<bool>());
    EXPECT_FALSE(fuses["subObjectives"][1]["completed"].get<bool>());
    EXPECT_FALSE(fuses["completed"].get<bool>());
    EXPECT_TRUE(Find(dump, "HUD/Fuse Box Prompt")["activeInHierarchy"].get<bool>());
    EXPECT_FALSE(Find(dump, "HUD/Fuse Box Prompt")["components"]["UIFollowTarget"]["_hidden"].get<bool>());
    EXPECT_FALSE(Find(dump, "Exit Light")["activeInHierarchy"].get<bool>());

    // 10 seconds in: all three done, the objects switched.
    dump = RunFor(late, 600);
    ASSERT_FALSE(dump.is_discarded());
    fuses = Find(dump, "Story")["components"]["ObjectiveManager"]["objectives"][0];
    EXPECT_TRUE(fuses["completed"].get<bool>());
    EXPECT_TRUE(Find(dump, "Exit Light")["activeInHierarchy"].get<bool>());
    EXPECT_TRUE(Find(dump, "Fuse Box/Lamp Green")["activeInHierarchy"].get<bool>());
    EXPECT_FALSE(Find(dump, "Fuse Box/Lamp Red")["activeInHierarchy"].get<bool>());
    EXPECT_FALSE(Find(dump, "HUD/Fuse Box Prompt")["activeInHierarchy"].get<bool>());
}

}  // namespace
}  // namespace unseen::test
