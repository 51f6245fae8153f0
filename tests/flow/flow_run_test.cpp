// The flow_test scene run headless, as a player would meet it: the first run's intro plays out
// whatever the skip input does and is then marked seen in the preferences; a later run skips it.
// The skip is sent as a scripted call, as the player's pause input sends it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

using Json = nlohmann::json;

class FlowRunTest : public ::testing::Test {
protected:
    // Runs flow_test for `frames` frames of 1/60 s with the scripted `events`; returns the dump.
    Json Run(int frames, const std::string& events) {
        data.write("input.json", "{\"events\": [" + events + "]}");
        RunResult r = RunGame("--headless --scene flow_test --fixed-dt 0.0166667 --frames " + std::to_string(frames) +
                              " --data-dir " + data.path() + " --input " + data.file("input.json") + " --dump " +
                              data.file("dump.json"));
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
        Json dump = Json::parse(data.read("dump.json"), nullptr, false);
        EXPECT_FALSE(dump.is_discarded());
        return dump;
    }
    static bool HasObject(const Json& dump, const std::string& path) {
        for (const Json& o : dump["objects"])
            if (o["path"] == path) return true;
        return false;
    }
    static const Json& ObjectAt(const Json& dump, const std::string& path) {
        for (const Json& o : dump["objects"])
            if (o["path"] == path) return o;
        ADD_FAILURE() << "no object " << path << " in the dump";
        static Json none = Json::object();
        return none;
    }
    static Json Field(const Json& dump, const std::string& path, const std::string& type, const std::string& field) {
        const Json& o = ObjectAt(dump, path);
        return o.contains("components") && o["components"].contains(type) ? o["components"][type][field] : Json();
    }
    static bool Active(const Json& dump, const std::string& path) { return ObjectAt(dump, path).value("active", false); }
    int FirstTimeIntro() {
        Json prefs = Json::parse(data.read("preferences.json"), nullptr, false);
        return prefs.is_object() && prefs.contains("FirstTimeIntro") ? prefs["FirstTimeIntro"].get<int>() : -1;
    }

    static constexpr const char* kSkipAt30 = R"({"frame": 30, "call": "Managers/GameManager.SkipIntro"})";
    TempDir data;
};

TEST_F(FlowRunTest, TheIntroPlaysOnceAndIsSkippableFromTheSecondRunOn) {
    // First run, cut short: the skip at half a second does nothing.
    Json early = Run(60, kSkipAt30);
    EXPECT_EQ(Field(early, "Managers", "GameManager", "isIntroPlaying"), true);
    EXPECT_EQ(Field(early, "Intro/Intro1", "TimelinePlayer", "_playing"), true);
    EXPECT_NEAR(Field(early, "Intro/Intro1", "TimelinePlayer", "_time").get<double>(), 1.0, 0.05);
    EXPECT_TRUE(Active(early, "IntroCam"));
    EXPECT_TRUE(Active(early, "DialogueUI/NpcPanel")) << "the intro line is up";
    EXPECT_TRUE(HasObject(early, "AutoDialogue"));
    EXPECT_FALSE(Active(early, "IntroEnd"));
    EXPECT_EQ(FirstTimeIntro(), -1) << "nothing is seen until an intro stops";

    // First run through the intro's end, then the game-over.
    Json whole = Run(300, R"({"frame": 30, "call": "Managers/GameManager.SkipIntro"},
                             {"frame": 270, "call": "Managers/GameManager.BeginGameOver"})");
    EXPECT_EQ(Field(whole, "Managers", "GameManager", "isIntroPlaying"), false);
    EXPECT_EQ(Field(whole, "Intro/Intro1", "TimelinePlayer", "_playing"), false);
    EXPECT_FALSE(Active(whole, "IntroCam"));
    EXPECT_FALSE(Active(whole, "DialogueUI/NpcPanel")) << "the intro closed its line";
    EXPECT_TRUE(Active(whole, "GameOver"));
    EXPECT_TRUE(Active(whole, "HUD/GameOverText"));
    EXPECT_EQ(FirstTimeIntro(), 1);

    // A later run: the same skip, during the intro line, ends the line and the intro at once; then
    // the game-clear.
    Json skipped = Run(60, R"({"frame": 30, "call": "Managers/GameManager.SkipIntro"},
                              {"frame": 40, "call": "Managers/GameManager.BeginGameClear"})");
    EXPECT_EQ(Field(skipped, "Managers", "GameManager", "isIntroPlaying"), false);
    EXPECT_EQ(Field(skipped, "Intro/Intro1", "TimelinePlayer", "_playing"), false);
    EXPECT_EQ(Field(skipped, "Intro/Intro2", "TimelinePlayer", "_playing"), false);
    EXPECT_FALSE(Active(skipped, "IntroCam"));
    EXPECT_FALSE(Active(skipped, "DialogueUI/NpcPanel"));
    EXPECT_FALSE(HasObject(skipped, "AutoDialogue")) << "a skip during the intro line removes its starter";
    EXPECT_TRUE(Active(skipped, "IntroEnd"));
    EXPECT_TRUE(Active(skipped, "HUD/GameClearText"));
    EXPECT_FALSE(Active(skipped, "HUD/GameOverText"));
    EXPECT_EQ(FirstTimeIntro(), 1);
}

}  // namespace
}  // namespace unseen::test
