#pragma once
// Points the persistent data folder at a fresh temp folder and forgets every process-wide piece of
// the progression store, so each test starts as a first run of a new process.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "engine/platform/folders.h"
#include "game/progression/ProgressionManager.h"
#include "game/progression/SaveSystem.h"
#include "tests/progression/reference_cipher.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {

inline constexpr const char* kFreshJson = R"({
  "gameAchievements": {
    "EndingA": false,
    "EndingB": false,
    "EndingC": false,
    "ArtChallenge": false,
    "Eight": false,
    "Cats": false,
    "Caught": false,
    "Job": false,
    "Bombardiro": false
  },
  "achievementsSynced": false,
  "allEndingsCompleted": false,
  "saveDataVersion": 2
})";

class ProgressionTest : public ::testing::Test {
protected:
    ProgressionTest() { UseDataFolder(dir.path()); }
    ~ProgressionTest() override { ProgressionManager::ResetForTests(); }

    void UseDataFolder(const std::string& folder) {
        AppFolders::Set(folder, folder, AppFolders::streamingAssetsPath());
        SaveSystem::ResetFilePathForTests();
        ProgressionManager::ResetForTests();
    }
    std::string savePath() const { return dir.file("playerData.dat"); }
    std::string saveText() const { return dir.read("playerData.dat"); }
    void writeSave(const std::string& text) const { dir.write("playerData.dat", text); }

    TempDir dir;
    LogCapture log;
};

}  // namespace unseen::test
