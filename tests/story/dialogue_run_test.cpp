// The dialogue_test scene as a player gets it: the real executable, headless, plays Marta's
// conversation to its end from scripted input (tests/fixtures/dialogue_test_input.json): both lines,
// the first choice, the restart at node 20, the lamp, and the farewell.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

TEST(DialogueRunTest, ScriptedInputPlaysTheTestConversationToItsEnd) {
    TempDir dir;
    RunResult run = RunGame("--headless --scene dialogue_test --fixed-dt 0.0167 --frames 520 --data-dir " + dir.path() +
                            " --input " UNSEEN_TEST_FIXTURE_DIR "/dialogue_test_input.json --dump " +
                            dir.file("dump.json"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    auto dump = nlohmann::json::parse(dir.read("dump.json"), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());

    EXPECT_FALSE(FindObject(dump, "DialogueUI/NpcPanel")["activeInHierarchy"].get<bool>()) << "the end hid the dialogue";
    EXPECT_FALSE(FindObject(dump, "DialogueUI/PlayerPanel")["activeInHierarchy"].get<bool>());
    EXPECT_FALSE(FindObject(dump, "Player")["components"]["FirstPersonController"]["disableMovement"].get<bool>())
        << "and gave the player movement back";
    EXPECT_EQ(FindObject(dump, "DialogueUI/NpcPanel/Line")["components"]["Text"]["text"],
              "Then go. And keep your eyes open.")
        << "the farewell was the last line shown";
    EXPECT_EQ(FindObject(dump, "Dialogue")["components"]["DialogueAssign"]["startNodeOverride"], 20)
        << "the action node restarted the conversation at node 20";
    EXPECT_GT(FindObject(dump, "Lamp")["components"]["Light"]["intensity"].get<float>(), 2.0f)
        << "the lamp's action node ran";
    EXPECT_FALSE(FindObject(dump, "Dialogue")["components"]["DialogueManager"]["animateText"].get<bool>());
}

}  // namespace
}  // namespace unseen::test
