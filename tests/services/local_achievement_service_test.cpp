// The desktop's achievement service: its own record in the data folder, read at sign-in, written
// whole at each new unlock, never written while it is damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/core/log.h"
#include "engine/services/local_achievement_service.h"
#include "engine/services/service_answers.h"
#include "tests/support/temp_dir.h"

namespace unseen {
namespace {

class LocalAchievementServiceTest : public ::testing::Test {
protected:
    std::string recordPath() const { return dir.file(LocalAchievementService::kFileName); }
    // Every call builds a new, activated service that is still signed out. Two calls with the same
    // path share nothing but the file and the answer queue, which is how a restart is played here.
    std::unique_ptr<LocalAchievementService> NewService(const std::string& path) {
        auto service = std::make_unique<LocalAchievementService>(path, answers);
        service->Activate();
        return service;
    }
    std::optional<SignInStatus> signIn(LocalAchievementService& service) {
        std::optional<SignInStatus> status;
        service.Authenticate([&status](SignInStatus s) { status = s; });
        answers.DeliverFrame();
        return status;
    }
    // {answered inside the call, answer}.
    std::pair<bool, std::optional<bool>> unlock(LocalAchievementService& service, const std::string& id) {
        std::optional<bool> answer;
        service.UnlockAchievement(id, [&answer](bool ok) { answer = ok; });
        // Taken before the frame is delivered; afterwards an answer from inside the call could not
        // be told from a later one.
        bool inside = answer.has_value();
        answers.DeliverFrame();
        return {inside, answer};
    }

    test::TempDir dir;
    LogCapture log;
    ServiceAnswers answers;
};

TEST_F(LocalAchievementServiceTest, AFreshFolderSignsInAndUnlocksSurviveARestart) {
    auto service = NewService(recordPath());
    ASSERT_EQ(signIn(*service), SignInStatus::Success);
    EXPECT_FALSE(std::filesystem::exists(recordPath())) << "signing in writes nothing";
    EXPECT_EQ(unlock(*service, "CgkI-b"), std::make_pair(false, std::optional<bool>(true)));
    EXPECT_EQ(unlock(*service, "CgkI-a"), std::make_pair(false, std::optional<bool>(true)));
    // The list keeps the order of unlocking, b before a, and is not sorted. The whole text is
    // compared, so a change of indentation or a final newline fails here too.
    EXPECT_EQ(dir.read(LocalAchievementService::kFileName), "{\n  \"unlocked\": [\n    \"CgkI-b\",\n    \"CgkI-a\"\n  ]\n}");
    EXPECT_TRUE(unlock(*service, "CgkI-b").second.value()) << "unlocking again is still a success";

    auto later = NewService(recordPath());  // the next process
    ASSERT_EQ(signIn(*later), SignInStatus::Success);
    // Each identifier appears once although CgkI-b was unlocked twice: the repeat succeeds without
    // adding an entry.
    EXPECT_EQ(later->unlocked(), (std::vector<std::string>{"CgkI-b", "CgkI-a"}));
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

TEST_F(LocalAchievementServiceTest, AnUnusableRecordFailsTheSignInOnceAndIsNeverWritten) {
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {{"not JSON", "{\"unlocked\": [\"CgkI-a\""},
                 {"no list", "{\"unlocked\": \"CgkI-a\"}"},
                 {"not an identifier", "{\"unlocked\": [\"CgkI-a\", 7]}"},
                 {"empty identifier", "{\"unlocked\": [\"\"]}"}};
    // Each case gets a cleared log, a rewritten file and a new service, so the single warning
    // belongs to that case. In the third case a valid identifier comes before the 7: one bad entry
    // makes the whole record unusable instead of being skipped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        dir.write(LocalAchievementService::kFileName, c.text);
        auto service = NewService(recordPath());
        EXPECT_EQ(signIn(*service), SignInStatus::InternalError);
        EXPECT_EQ(log.count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.contains(LogLevel::Warning, recordPath()));
        EXPECT_EQ(unlock(*service, "CgkI-b"), std::make_pair(true, std::optional<bool>(false)))
            << "signed out: failure inside the call";
        // The refused unlock must leave the damaged text exactly as it was, so that whatever it
        // still holds is not lost.
        EXPECT_EQ(dir.read(LocalAchievementService::kFileName), c.text);
    }
}

TEST_F(LocalAchievementServiceTest, AFailedWriteIsAFailedUnlock) {
    dir.write("blocked", "");  // a file where the data folder should be
    auto service = NewService(dir.file("blocked/") + LocalAchievementService::kFileName);
    // No record can be found under this path, which counts as a fresh start and not as damage. The
    // trouble shows only when the unlock tries to write.
    ASSERT_EQ(signIn(*service), SignInStatus::Success);
    EXPECT_EQ(unlock(*service, "CgkI-a"), std::make_pair(false, std::optional<bool>(false)));
    // An unlock that could not be stored is not kept in memory either, so the service never
    // reports more than the file holds.
    EXPECT_TRUE(service->unlocked().empty());
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace unseen
