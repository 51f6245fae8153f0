// A save cut short by the process dying, at every point: the file then holds the previous record or
// the new one, whole, and never anything in between. A child process does the saving and dies; the
// test, as the next run of the game, loads what it left.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/platform/preferences.h"
#include "tests/progression/progression_fixture.h"

namespace unseen::test {
namespace {

using SaveKillTest = ProgressionTest;

PlayerData RecordWith(std::initializer_list<const char*> unlocked, int version = 2) {
    PlayerData data;
    for (const char* key : unlocked) data.gameAchievements[key] = true;
    data.saveDataVersion = version;
    return data;
}

struct ChildEnd {
    bool exitedCleanly = false;
    int signal = 0;
};

template <class Work>
pid_t StartChild(Work&& work) {
    pid_t pid = fork();
    if (pid == 0) {
        Log::SetConsoleEnabled(false);
        work();
        _exit(0);
    }
    return pid;
}

ChildEnd WaitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

// The file-size limit kills the child (SIGXFSZ, its default action) when a write would pass `bytes`:
// a death at that byte of the new file, for every byte of it.
TEST_F(SaveKillTest, DyingAtEveryByteOfTheWriteLeavesThePreviousRecord) {
    const PlayerData before = RecordWith({"EndingA"});
    const PlayerData after = RecordWith({"EndingA", "EndingB", "Cats"});
    ASSERT_TRUE(SaveSystem::Save(before));
    const std::string previous = saveText();

    int deaths = 0;
    for (rlim_t bytes = 0;; ++bytes) {
        ASSERT_LT(bytes, 100000u) << "the save never completed";
        pid_t pid = StartChild([&] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit cap{bytes, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &cap);
            _exit(SaveSystem::Save(after) ? 0 : 1);
        });
        ASSERT_GT(pid, 0);
        ChildEnd end = WaitFor(pid);
        auto loaded = SaveSystem::Load();
        ASSERT_TRUE(loaded) << "nothing loads after a death at byte " << bytes;
        if (end.exitedCleanly) {
            EXPECT_EQ(*loaded, after);
            break;
        }
        ASSERT_EQ(end.signal, SIGXFSZ) << "at byte " << bytes;
        ++deaths;
        EXPECT_EQ(*loaded, before) << "at byte " << bytes;
        EXPECT_EQ(saveText(), previous) << "at byte " << bytes;
    }
    EXPECT_GT(deaths, 100) << "the new file is a few hundred bytes: one death for each";
}

// Real kills at random moments of a child that saves the record and the preferences in a loop:
// whatever moment it dies at (writing, flushing, renaming, between saves), the next start loads one
// of the two records and whole preferences, and never sets a damaged preferences file aside.
TEST_F(SaveKillTest, KilledAtRandomMomentsWhileSavingInALoopOneOfTheRecordsAlwaysLoads) {
    const PlayerData first = RecordWith({"Job"}, 1);
    const PlayerData second = RecordWith({"Job", "Eight", "Caught"}, 2);
    const std::string prefsPath = dir.file("prefs.json");
    ASSERT_TRUE(SaveSystem::Save(first));
    {
        Preferences prefs(prefsPath);
        prefs.SetInt("Round", 0);
        ASSERT_TRUE(prefs.Save());
    }

    std::mt19937 random(23);
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
    int lastRound = 0;
    for (int k = 0; k < 150; ++k) {
        pid_t pid = StartChild([&] {
            Preferences prefs(prefsPath);
            for (int round = prefs.GetInt("Round") + 1;; ++round) {
                if (!SaveSystem::Save(round % 2 ? second : first)) _exit(1);
                prefs.SetInt("Round", round);
                prefs.SetString("Text", std::string(static_cast<size_t>(round % 700), 'x'));
                if (!prefs.Save()) _exit(1);
            }
        });
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        if (k % 10 == 9) {
            // On a loaded machine a few milliseconds may not reach the end of a save (each one is
            // flushed to disk): now and then let the child finish one, so the loop is seen to move on.
            for (int wait = 0; wait < 5000 && Preferences(prefsPath).GetInt("Round") <= lastRound; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::kill(pid, SIGKILL);
        ChildEnd end = WaitFor(pid);
        ASSERT_EQ(end.signal, SIGKILL) << "the saving child stopped by itself";

        auto loaded = SaveSystem::Load();
        ASSERT_TRUE(loaded) << "nothing loads after kill " << k;
        EXPECT_TRUE(*loaded == first || *loaded == second) << "kill " << k;
        LogCapture prefsLog;
        Preferences prefs(prefsPath);
        EXPECT_EQ(prefsLog.count(LogLevel::Warning), 0) << "kill " << k;
        const int round = prefs.GetInt("Round", -1);
        EXPECT_GE(round, lastRound) << "kill " << k << ": the preferences went back";
        EXPECT_EQ(prefs.GetString("Text").size(), static_cast<size_t>(round % 700)) << "kill " << k;
        lastRound = round;
    }
    EXPECT_FALSE(std::filesystem::exists(prefsPath + ".damaged"));
    EXPECT_GT(lastRound, 0) << "the child never got a save done";
}

}  // namespace
}  // namespace unseen::test
