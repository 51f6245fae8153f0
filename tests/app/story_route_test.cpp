// The level's story played by the bot from the title screen: each route ends with its achievement
// unlocked in the saved record (and no other; none for a route that refuses Walt's job), and a log
// free of warnings and errors; the ninth
// achievement played into a record holding the other eight completes it, and the title's gallery
// then shows the level's concept art. The level started on its own (no title before it to make the
// managers kept across loads) unlocks and saves the same way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/progression/reference_cipher.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

struct StoryRoute {
    const char* route;
    const char* achievement;  // the one unlocked; "" for none
};

class StoryRouteTest : public ::testing::TestWithParam<StoryRoute> {};

bool HasLine(const std::string& output, const std::string& prefix) {
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

RunResult PlayRoute(const TempDir& dir, const std::string& route, const std::string& scene = "title") {
    return RunGame("--headless --fixed-dt 0.0167 --log-level info --scene " + scene + " --frames 40000 --data-dir " +
                   dir.path() + " --bot " + route + " --dump " + dir.file("dump.json"));
}

const nlohmann::json* ObjectAt(const nlohmann::json& dump, const std::string& path) {
    if (!dump.is_object()) return nullptr;
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

// The route finished with a clean log, and the saved record holds `achievement` and no other.
void ExpectFinishedWithOnly(const TempDir& dir, const RunResult& r, const std::string& routeFile, const std::string& achievement) {
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find(routeFile + " finished"), std::string::npos) << r.output;
    EXPECT_FALSE(HasLine(r.output, "[warning]")) << r.output;
    EXPECT_FALSE(HasLine(r.output, "[error]")) << r.output;
    EXPECT_FALSE(dir.read("playerData.dat").empty()) << "the unlock was saved";

    nlohmann::json dump = nlohmann::json::parse(dir.read("dump.json"), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    const nlohmann::json achievements =
        FindObject(dump, "ProgressionManager")["components"]["ProgressionManager"]["playerData"]["gameAchievements"];
    ASSERT_TRUE(achievements.is_object()) << dump.dump().substr(0, 400);
    for (const auto& [key, unlocked] : achievements.items())
        EXPECT_EQ(unlocked.get<bool>(), key == achievement) << key;
}

TEST_P(StoryRouteTest, PlaysFromTheTitleToItsAchievement) {
    const StoryRoute& c = GetParam();
    TempDir dir;
    ExpectFinishedWithOnly(dir, PlayRoute(dir, c.route), std::string(c.route) + ".route.json", c.achievement);
}

INSTANTIATE_TEST_SUITE_P(Level, StoryRouteTest,
                         ::testing::Values(StoryRoute{"ending_a", "EndingA"}, StoryRoute{"ending_b", "EndingB"}, StoryRoute{"ending_c", "EndingC"},
                                           StoryRoute{"caught", "Caught"}, StoryRoute{"feat_art", "ArtChallenge"},
                                           StoryRoute{"feat_cats", "Cats"}, StoryRoute{"feat_bombardiro", "Bombardiro"},
                                           StoryRoute{"feat_job", "Job"}, StoryRoute{"feat_eight", "Eight"},
                                           StoryRoute{"lights_not_my_job", ""}),
                         [](const auto& info) { return std::string(info.param.route); });

// The dialogue's unlock is a call on the achievements kept across loads: started without the title,
// the level's own managers must be the live ones, or the call finds no target.
TEST(StoryRouteAloneTest, TheLevelStartedOnItsOwnUnlocksAndSaves) {
    TempDir dir;
    dir.write("bombardiro.route.json", R"({"scene": "level", "steps": [
        {"expect": "Player/GameObject.active == true", "timeout": 10},
        {"talk": true},
        {"walkTo": "BackPorch"}, {"walkTo": "Orchard"}, {"walkTo": "GreenhouseFront"}, {"walkTo": "GreenhouseInside"},
        {"walkTo": "Triggers/Inspect_ToyBomber", "within": 0.4},
        {"talk": true},
        {"expect": "Triggers/Inspect_ToyBomber/EventTrigger.dialogueID == 1020", "timeout": 5}]})");
    ExpectFinishedWithOnly(dir, PlayRoute(dir, dir.file("bombardiro.route.json"), "level"), "bombardiro.route.json",
                           "Bombardiro");
}

TEST(StoryRecordTest, TheNinthAchievementCompletesTheRecordAndTheGalleryShowsTheConceptArt) {
    TempDir dir;
    // A record holding eight, unlocked on the title as the other routes would have.
    std::string events = "[";
    for (const char* key : {"EndingA", "EndingB", "EndingC", "ArtChallenge", "Eight", "Cats", "Caught", "Job"})
        events += std::string(events.size() > 1 ? "," : "") +
                  R"({"frame": 4, "call": "AchievementManager/AchievementManager.UnlockAchievement", "arg": ")" + key + R"("})";
    dir.write("eight.json", "{\"events\": " + events + "]}");
    RunResult prepared = RunGame("--headless --scene title --fixed-dt 0.0167 --frames 8 --data-dir " + dir.path() +
                                 " --input " + dir.file("eight.json"));
    ASSERT_EQ(prepared.status, 0) << prepared.output;
    ASSERT_NE(OpenSaveText(dir.read("playerData.dat")).find("\"allEndingsCompleted\": false"), std::string::npos);

    RunResult ninth = PlayRoute(dir, "feat_bombardiro");
    ASSERT_EQ(ninth.status, 0) << ninth.output;
    EXPECT_FALSE(HasLine(ninth.output, "[warning]")) << ninth.output;
    EXPECT_FALSE(HasLine(ninth.output, "[error]")) << ninth.output;
    EXPECT_NE(OpenSaveText(dir.read("playerData.dat")).find("\"allEndingsCompleted\": true"), std::string::npos)
        << OpenSaveText(dir.read("playerData.dat"));

    // The title offers the gallery now, and its page shows the concept art.
    dir.write("gallery.json", R"({"events": [{"frame": 6, "call": "Title/Main/Menu/Gallery/Button.Press"}]})");
    RunResult title = RunGame("--headless --scene title --fixed-dt 0.0167 --frames 12 --data-dir " + dir.path() +
                              " --input " + dir.file("gallery.json") + " --dump " + dir.file("title.json"));
    ASSERT_EQ(title.status, 0) << title.output;
    nlohmann::json dump = nlohmann::json::parse(dir.read("title.json"), nullptr, false);
    const nlohmann::json* entry = ObjectAt(dump, "Title/Main/Menu/Gallery");
    const nlohmann::json* page = ObjectAt(dump, "Title/Gallery");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE((*entry)["active"].get<bool>()) << "the menu offers it";
    EXPECT_TRUE((*page)["activeInHierarchy"].get<bool>()) << "and it opens";
    for (const char* picture : {"House", "Hallway", "Yard", "Watcher"}) {
        const nlohmann::json* art = ObjectAt(dump, std::string("Title/Gallery/Pictures/") + picture + "/Picture");
        ASSERT_NE(art, nullptr) << picture;
        EXPECT_TRUE((*art)["activeInHierarchy"].get<bool>()) << picture;
        EXPECT_NE((*art)["components"]["Image"]["sprite"].dump().find("textures/gallery_"), std::string::npos) << picture;
    }
}

}  // namespace
}  // namespace unseen::test
