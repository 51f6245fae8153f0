// The shipped tour through every language (content/input/localization_tour.json) on the
// localization test scene, headless: it ends in Hindi on every bound text, the closed dropdowns
// included, with nothing logged about a missing key, category or file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/settings/language_file.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

TEST(LocalizationTour, TheTourEndsInTheLastLanguageEverywhere) {
    TempDir dir;
    const std::string content = UNSEEN_TEST_CONTENT_DIR;
    // Frames run as fast as they can; the last switch comes at frame 271 and the rest leaves its file
    // read ample time on a busy machine.
    RunResult run = RunGame("--scene localization_test --headless --fixed-dt 0.0167 --frames 12000 --input " + content +
                            "/input/localization_tour.json --dump " + dir.file("dump.json") + " --data-dir " + dir.path());
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* complaint : {"Key not found", "Category not found", "Cannot load", "Cannot read", "[error]"})
        EXPECT_EQ(run.output.find(complaint), std::string::npos) << run.output;

    LanguageFileResult hindi = ReadLanguageFile(content + "/languages/hi.json");
    ASSERT_EQ(hindi.status, LanguageFileResult::Status::Loaded) << hindi.error;
    auto text = [&](const char* category, const char* key) { return hindi.table->at(category).at(key); };
    const nlohmann::json dump = nlohmann::json::parse(dir.read("dump.json"));
    std::map<std::string, nlohmann::json> objects;
    for (const auto& o : dump["objects"]) objects[o["path"].get<std::string>()] = o["components"];

    EXPECT_EQ(objects["Canvas/Label"]["Text"]["text"], text("test", "lockedDoor"));
    EXPECT_EQ(objects["Sign"]["WorldText"]["text"], text("test", "sign")) << "the text standing in the world";
    EXPECT_EQ(objects["Canvas/Prompt"]["Text"]["text"], text("prompts", "talkKey"));
    EXPECT_EQ(objects["Canvas/Window Mode"]["Dropdown"]["options"],
              (nlohmann::json{{{"text", text("settings", "windowModeFullScreen")}}, {{"text", text("settings", "windowModeWindowed")}}}));
    EXPECT_EQ(objects["Canvas/Window Mode/Label"]["Text"]["text"], text("settings", "windowModeWindowed"));
    EXPECT_EQ(objects["Canvas/Frame Rate/Label"]["Text"]["text"], text("settings", "frameRateUnlimited"));
}

}  // namespace
}  // namespace unseen::test
