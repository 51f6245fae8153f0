// The title scene run headless twice in one data folder: a first run, then a later one.
#include <gtest/gtest.h>

#include "tests/progression/reference_cipher.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

// Both runs get the same folder from the caller, which is how the second one finds the save of the
// first.
RunResult RunTitle(const std::string& dataDir) {
    return RunGame("--headless --scene title --frames 3 --data-dir " + dataDir);
}

// Matched byte for byte against both the log and the deciphered file, so key order, indents and
// the missing final line break matter.
constexpr const char* kFreshJson =
    "{\n  \"gameAchievements\": {\n    \"EndingA\": false,\n    \"EndingB\": false,\n    \"EndingC\": false,\n"
    "    \"ArtChallenge\": false,\n    \"Eight\": false,\n    \"Cats\": false,\n    \"Caught\": false,\n"
    "    \"Job\": false,\n    \"Bombardiro\": false\n  },\n  \"achievementsSynced\": false,\n"
    "  \"allEndingsCompleted\": false,\n  \"saveDataVersion\": 2\n}";

TEST(TitleRunTest, FirstRunCreatesAndLoadsTheSaveAndALaterRunOnlyLoadsIt) {
    TempDir dir;
    const std::string path = dir.file("playerData.dat");
    RunResult first = RunTitle(dir.path());
    ASSERT_EQ(first.status, 0) << first.output;
    size_t saved = first.output.find("[info] Datos guardados en : " + path + "\n");
    size_t created = first.output.find("[info] First save data created\n");
    size_t loaded = first.output.find(std::string("[info] Los datos cargados son: ") + kFreshJson + "\n");
    // These checks must stop the test: npos is the largest size_t, so a missing "loaded" line
    // would otherwise pass the order test below.
    ASSERT_NE(saved, std::string::npos) << first.output;
    ASSERT_NE(created, std::string::npos) << first.output;
    ASSERT_NE(loaded, std::string::npos) << first.output;
    // The game saves the new record, reports its creation and then loads it back from the file.
    EXPECT_LT(saved, created);
    EXPECT_LT(created, loaded);
    EXPECT_EQ(first.output.find(UNSEEN_SAVE_PASSPHRASE), std::string::npos);
    const std::string file = dir.read("playerData.dat");
    EXPECT_EQ(OpenSaveText(file), kFreshJson);

    RunResult second = RunTitle(dir.path());
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.output.find("Datos guardados en : "), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("First save data created"), std::string::npos);
    EXPECT_NE(second.output.find(std::string("[info] Los datos cargados son: ") + kFreshJson), std::string::npos);
    // Each save draws a new initialization vector, so even rewriting the same record would change
    // these bytes.
    EXPECT_EQ(dir.read("playerData.dat"), file) << "loading never rewrites the file";
}

}  // namespace
}  // namespace unseen::test
