// The game itself on its title screen, headless: the desktop achievement service signs in and keeps
// its record, the gallery shows on the next run once all nine are unlocked, New game starts the level
// and Quit quits.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/progression/reference_cipher.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

const char* kKeys[] = {"EndingA", "EndingB", "EndingC", "ArtChallenge", "Eight", "Cats", "Caught", "Job", "Bombardiro"};

struct TitleRun {
    RunResult result;
    nlohmann::json dump;

    TitleRun(const TempDir& dir, const std::string& events, int frames = 8) {
        dir.write("input.json", "{\"events\": " + events + "}");
        result = RunGame("--headless --scene title --fixed-dt 0.0167 --frames " + std::to_string(frames) + " --data-dir " +
                         dir.path() + " --input " + dir.file("input.json") + " --dump " + dir.file("dump.json"));
        dump = nlohmann::json::parse(dir.read("dump.json"), nullptr, false);
    }
    const nlohmann::json* object(const std::string& path) const {
        if (!dump.is_object()) return nullptr;
        for (const auto& o : dump["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    }
    bool active(const std::string& path) const {
        const nlohmann::json* o = object(path);
        return o && (*o)["activeInHierarchy"].get<bool>();
    }
    int count(const std::string& line) const {
        int n = 0;
        for (size_t at = result.output.find(line); at != std::string::npos; at = result.output.find(line, at + 1)) ++n;
        return n;
    }
};

std::string UnlockEvents(int frame) {
    std::string events = "[";
    for (const char* key : kKeys)
        events += std::string(events.size() > 1 ? "," : "") + R"({"frame": )" + std::to_string(frame) +
                  R"(, "call": "AchievementManager/AchievementManager.UnlockAchievement", "arg": ")" + key + R"("})";
    return events + "]";
}

TEST(TitleExecutableTest, AllNineUnlockedShowTheGalleryOnTheNextRunAndTheServiceKeepsThemWithoutTheSave) {
    TempDir dir;
    TitleRun first(dir, UnlockEvents(4));
    ASSERT_EQ(first.result.status, 0) << first.result.output;
    EXPECT_EQ(first.count("[info] Usuario autenticado en Google Play Games.\n"), 1) << first.result.output;
    for (const char* key : kKeys) EXPECT_EQ(first.count(std::string("[info] Achievement ") + key + " unlocked on mobile.\n"), 1) << key;
    EXPECT_FALSE(first.active("Title/Main/Menu/Gallery")) << "this title checked before the unlocks";
    EXPECT_NE(OpenSaveText(dir.read("playerData.dat")).find("\"allEndingsCompleted\": true"), std::string::npos);
    const nlohmann::json record = nlohmann::json::parse(dir.read("local_achievements.json"), nullptr, false);
    ASSERT_TRUE(record.is_object()) << dir.read("local_achievements.json");
    EXPECT_EQ(record["unlocked"].size(), 9u);

    TitleRun second(dir, "[]");
    ASSERT_EQ(second.result.status, 0) << second.result.output;
    EXPECT_TRUE(second.active("Title/Main/Menu/Gallery"));

    // A lost save starts the progress over, but the service still holds all nine.
    std::remove(dir.file("playerData.dat").c_str());
    TitleRun third(dir, "[]");
    ASSERT_EQ(third.result.status, 0) << third.result.output;
    EXPECT_FALSE(third.active("Title/Main/Menu/Gallery"));
    EXPECT_EQ(nlohmann::json::parse(dir.read("local_achievements.json"))["unlocked"].size(), 9u);
}

TEST(TitleExecutableTest, ADamagedServiceRecordFailsTheSignInAndIsKept) {
    TempDir dir;
    dir.write("local_achievements.json", "{\"unlocked\": [");
    TitleRun run(dir, UnlockEvents(4));
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_EQ(run.count("[info] Fallo de autenticación :InternalError\n"), 1) << run.result.output;
    EXPECT_EQ(run.count("[info] Can't unlock achievement: "), 9);
    EXPECT_EQ(dir.read("local_achievements.json"), "{\"unlocked\": [");
    EXPECT_NE(OpenSaveText(dir.read("playerData.dat")).find("\"Job\": true"), std::string::npos) << "recorded all the same";
}

TEST(TitleExecutableTest, NewGameStartsTheLevel) {
    TempDir dir;
    TitleRun run(dir, R"([{"frame": 4, "key": "enter", "down": true}, {"frame": 6, "key": "enter", "down": false}])", 12);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_EQ(run.dump["scene"], "level");
    EXPECT_NE(run.object("Player"), nullptr);
    EXPECT_NE(run.object("AchievementManager"), nullptr) << "kept across the load";
    EXPECT_EQ(run.object("Title Screen"), nullptr);
}

TEST(TitleExecutableTest, QuitEndsTheRun) {
    TempDir dir;
    // Down three times to Quit, then submit: the run ends long before its 600 frames.
    std::string events = "[";
    for (int i = 0; i < 3; ++i)
        events += R"({"frame": )" + std::to_string(4 + i * 4) + R"(, "key": "downArrow", "down": true}, {"frame": )" +
                  std::to_string(6 + i * 4) + R"(, "key": "downArrow", "down": false},)";
    events += R"({"frame": 20, "key": "enter", "down": true}])";
    TitleRun run(dir, events, 600);
    ASSERT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_EQ(run.dump["scene"], "title");
    EXPECT_LE(run.dump["frame"].get<int>(), 22) << "quit at the submit";
}

}  // namespace
}  // namespace unseen::test
