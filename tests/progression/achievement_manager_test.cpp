// Unlocks from scene content: the record changes, the save file is written at once, the service is
// asked and its answer logged; the endings flag, unknown keys, re-unlocks, the unlocker component,
// and what happens without a saved record to change.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/controls.h"
#include "tests/progression/achievement_world.h"

namespace unseen::test {
namespace {

using Keys = std::vector<std::string>;

Keys AllKeys() { return Keys(kAchievementKeys.begin(), kAchievementKeys.end()); }

class AchievementManagerTest : public AchievementWorld {};

TEST_F(AchievementManagerTest, SignsInBeforeTheFirstFrameAndLogsTheStatusWhenItArrives) {
    struct Case {
        SignInStatus status;
        const char* line;
    } cases[] = {{SignInStatus::Success, "Usuario autenticado en Google Play Games."},
                 {SignInStatus::Canceled, "Fallo de autenticación :Canceled"},
                 {SignInStatus::InternalError, "Fallo de autenticación :InternalError"}};
    // Each status gets its own process. Restart replaces the service, which puts its counters back
    // to zero and drops earlier settings, so the status is set after it and before BuildManagers
    // asks for the sign-in. The log belongs to the fixture and outlives Restart, so it is cleared
    // by hand.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Restart();
        log.clear();
        service->signInStatus = c.status;
        BuildManagers();
        EXPECT_EQ(service->activations, 1);
        EXPECT_EQ(service->signIns, 1);
        EXPECT_FALSE(log.contains(c.line)) << "the status comes in a later frame";
        Frames(1);
        EXPECT_TRUE(log.contains(LogLevel::Info, c.line));
        Frames(5);
        EXPECT_EQ(service->signIns, 1) << "sign-in is not retried";
    }
}

TEST_F(AchievementManagerTest, ALaterCopyRemovesItsOwnObjectAndNeverSignsIn) {
    BuildManagers();
    AchievementManager* first = manager();
    Build(R"({"objects": [{"name": "AchievementManager copy", "components": [{"type": "AchievementManager"}]}]})");
    Frames(2);
    EXPECT_EQ(manager(), first);
    EXPECT_EQ(world->FindByPath("AchievementManager copy"), nullptr);
    EXPECT_EQ(service->signIns, 1);
    // Being listed among the persistent roots is what lets the first manager outlive a scene
    // change; the copy must not have taken that place.
    const auto& kept = world->persistentRoots();
    EXPECT_NE(std::find(kept.begin(), kept.end(), &first->gameObject()), kept.end()) << "kept across scene loads";
}

TEST_F(AchievementManagerTest, TheNinthDifferentUnlockInAnyOrderSetsAllEndingsCompletedInTheFileItWrites) {
    Keys recordOrder = AllKeys();
    Keys reversed(recordOrder.rbegin(), recordOrder.rend());
    // All six other keys come before the endings here, so the flag must stay false after the
    // sixth, seventh and eighth unlock and turn true only with EndingC.
    Keys endingsLast = {"ArtChallenge", "Eight", "Cats", "Caught", "Job", "Bombardiro", "EndingA", "EndingB", "EndingC"};
    for (const Keys& order : {recordOrder, reversed, endingsLast}) {
        SCOPED_TRACE(order.front());
        TempDir folder;
        // The folder is switched before the managers are rebuilt, so the new store finds no file
        // and starts with nothing unlocked. savedRecord follows the switch because it asks
        // SaveSystem for the path, while savePath would still point into the fixture's own folder.
        UseDataFolder(folder.path());
        Restart();
        BuildManagers();
        for (size_t i = 0; i < order.size(); ++i) {
            manager()->UnlockAchievement(order[i]);
            const bool last = i + 1 == order.size();
            EXPECT_EQ(record()->allEndingsCompleted, last) << order[i];
            EXPECT_EQ(savedRecord(), *record()) << "saved at once";
        }
        EXPECT_TRUE(savedRecord().allEndingsCompleted);
    }
}

TEST_F(AchievementManagerTest, UnlockingAnUnlockedKeyAsksTheServiceAgainAndWritesTheSameRecordAgain) {
    BuildManagers();
    Frames(1);  // signed in
    manager()->UnlockAchievement("Cats");
    // A copy by value is needed: record() hands out the live object, and comparing that with
    // itself after the second unlock would prove nothing.
    const PlayerData before = *record();
    const std::string fileBefore = saveText();
    const int savesBefore = saves();
    manager()->UnlockAchievement("Cats");
    EXPECT_EQ(service->unlockRequests.size(), 2u);
    EXPECT_EQ(*record(), before);
    EXPECT_EQ(saves(), savesBefore + 1);
    EXPECT_NE(saveText(), fileBefore) << "written again (with a fresh initialization vector)";
    EXPECT_EQ(savedRecord(), before);
}

TEST_F(AchievementManagerTest, AnUnknownKeyGoesLastInTheRecordWithoutAServiceCall) {
    BuildManagers();
    Frames(1);
    manager()->UnlockAchievement("Extra");
    EXPECT_TRUE(service->unlockRequests.empty());
    ASSERT_EQ(record()->gameAchievements.size(), 10u);
    // The nine known keys keep their places and the new one is appended, so the last entry is the
    // tenth.
    EXPECT_EQ(record()->gameAchievements.rbegin()->first, "Extra");
    EXPECT_TRUE(record()->gameAchievements.rbegin()->second);
    EXPECT_FALSE(record()->allEndingsCompleted);
    EXPECT_EQ(savedRecord(), *record());
    Frames(3);
    EXPECT_FALSE(log.contains("Extra unlocked on mobile")) << "no answer for a call never made";
    EXPECT_FALSE(log.contains("Can't unlock achievement: Extra"));

    // The check comes before each unlock. Ahead of the ninth known key the record already holds
    // nine true entries, eight known ones plus Extra, and the flag must still be false: it depends
    // on the known keys, not on how many entries are true.
    for (const std::string& key : AllKeys()) {
        EXPECT_FALSE(record()->allEndingsCompleted) << "still needs " << key;
        manager()->UnlockAchievement(key);
    }
    EXPECT_TRUE(record()->allEndingsCompleted);
}

TEST_F(AchievementManagerTest, EachKeyReachesTheServiceWithItsOwnIdentifierAndTheAnswerNamesTheKey) {
    BuildManagers();
    Frames(1);
    for (const std::string& key : AllKeys()) manager()->UnlockAchievement(key);
    ASSERT_EQ(service->unlockRequests.size(), 9u);
    // Sorting works on a copy, since std::unique only finds neighbouring duplicates, while the
    // loop below needs the requests in the order they were made to pair them with the keys.
    Keys ids = service->unlockRequests;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "one identifier per key";
    for (size_t i = 0; i < 9; ++i) EXPECT_NE(service->unlockRequests[i], AllKeys()[i]);
    EXPECT_FALSE(log.contains("unlocked on mobile.")) << "answers come after the unlock was saved";
    Frames(1);
    for (const std::string& key : AllKeys()) EXPECT_TRUE(log.contains(LogLevel::Info, "Achievement " + key + " unlocked on mobile."));
    // The log speaks of keys only; the service's own identifiers must not show up in it.
    for (const std::string& id : service->unlockRequests) EXPECT_FALSE(log.contains(id));
}

TEST_F(AchievementManagerTest, ARefusedUnlockIsOnlyLoggedAndStillRecorded) {
    BuildManagers();
    Frames(1);
    service->refuseAll = true;
    manager()->UnlockAchievement("Job");
    // Checked before the next frame, so the record is already on disk when the refusal arrives,
    // and the refusal does not take it back.
    EXPECT_TRUE(savedRecord().gameAchievements.at("Job"));
    Frames(1);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Can't unlock achievement: Job"));
    Frames(5);
    EXPECT_EQ(service->unlockRequests.size(), 1u) << "nothing asks the service again";
}

TEST_F(AchievementManagerTest, SignedOutTheFailureLineComesBeforeTheRecordChanges) {
    service->signInStatus = SignInStatus::Canceled;
    BuildManagers();
    Frames(1);
    // The sink notes whether Caught was unlocked at the moment the failure line was logged. A
    // result of exactly one false means the line came once, during the call itself and before the
    // record changed. The sink holds a reference to this vector, so it is removed before the
    // vector goes out of scope.
    std::vector<bool> unlockedWhenLogged;
    int sink = Log::AddSink([&](LogLevel, std::string_view text) {
        if (text == "Can't unlock achievement: Caught") unlockedWhenLogged.push_back(record()->gameAchievements.at("Caught"));
    });
    const int savesBefore = saves();
    manager()->UnlockAchievement("Caught");
    Log::RemoveSink(sink);
    EXPECT_EQ(unlockedWhenLogged, std::vector<bool>{false});
    EXPECT_TRUE(record()->gameAchievements.at("Caught"));
    EXPECT_EQ(saves(), savesBefore + 1);
    // Without a sign-in the request never reaches the service, yet the unlock is recorded and
    // saved as usual.
    EXPECT_TRUE(service->unlockRequests.empty());
}

TEST_F(AchievementManagerTest, AnUnlockerUnlocksOnEveryActivationUnlessUnlockOnEnableIsOff) {
    BuildManagers();
    Build(R"({"objects": [
      {"name": "Feat", "active": false, "components": [{"type": "AchievementUnlocker", "achievementId": "Eight"}]},
      {"name": "Quiet", "active": false, "components": [{"type": "AchievementUnlocker", "achievementId": "Job", "unlockOnEnable": false}]}]})");
    const int savesBefore = saves();
    // Quiet is switched on and off in the same pass, so a save caused by it would push the count
    // past the expected one: after pass 2 exactly two saves are allowed, both from Feat.
    for (int i = 1; i <= 2; ++i) {
        world->FindByPath("Quiet")->SetActive(true);
        world->FindByPath("Quiet")->SetActive(false);
        world->FindByPath("Feat")->SetActive(true);
        world->FindByPath("Feat")->SetActive(false);
        EXPECT_EQ(saves(), savesBefore + i) << "the unlocker saves again on each activation";
    }
    EXPECT_TRUE(record()->gameAchievements.at("Eight"));
    EXPECT_FALSE(record()->gameAchievements.at("Job"));
    EXPECT_EQ(savedRecord(), *record());
}

TEST_F(AchievementManagerTest, AnUnlockerActiveFromTheStartReachesAManagerCreatedAfterIt) {
    // The unlocker stands first in the scene, ahead of both the store and the manager. No frame is
    // run before the check, so the unlock has to reach the manager and the file while Build brings
    // the objects in.
    Build(R"({"objects": [
      {"name": "Feat", "components": [{"type": "AchievementUnlocker", "achievementId": "Bombardiro"}]},
      {"name": "ProgressionManager", "components": [{"type": "ProgressionManager"}]},
      {"name": "AchievementManager", "components": [{"type": "AchievementManager"}]}]})");
    EXPECT_TRUE(savedRecord().gameAchievements.at("Bombardiro"));
}

TEST_F(AchievementManagerTest, SceneEventsReachTheLiveManagerFromALaterSceneWithOrWithoutItsOwnCopy) {
    BuildManagers();
    // A later scene holding its own copy (which removes itself), and one holding none: both name the
    // manager in their events.
    auto roots = Build(R"({"objects": [
      {"name": "AchievementManager", "components": [{"type": "AchievementManager"}]},
      {"name": "Door", "components": [{"type": "Button", "onClick": [
        {"target": "AchievementManager", "component": "AchievementManager", "method": "UnlockAchievement", "arg": "EndingB"}]}]},
      {"name": "Painting", "components": [{"type": "Button", "onClick": [
        {"target": "Nowhere", "component": "AchievementManager", "method": "UnlockAchievement", "arg": "ArtChallenge"}]}]}]})");
    Frames(1);
    // The roots come in scene order: 0 is the copy, 1 the Door, 2 the Painting. The copy removes
    // its own object, so its pointer is not used after the frame.
    ASSERT_EQ(roots.size(), 3u);
    roots[1]->GetComponent<Button>()->Press();
    // No object is called Nowhere, so this press can only work by finding the live manager through
    // the component name, and it must do so without a warning.
    roots[2]->GetComponent<Button>()->Press();
    EXPECT_TRUE(savedRecord().gameAchievements.at("EndingB"));
    EXPECT_TRUE(savedRecord().gameAchievements.at("ArtChallenge"));
    EXPECT_EQ(log.count(LogLevel::Warning), 0);
}

TEST_F(AchievementManagerTest, WithADamagedSaveTheUnlockCountsForThisRunAndTheFileIsLeftAlone) {
    writeSave("damaged save text");
    BuildManagers();
    Frames(1);
    // A file that cannot be read leaves the store without a record, which is the state the rest of
    // this test depends on.
    ASSERT_EQ(record(), nullptr);
    manager()->UnlockAchievement("Job");
    EXPECT_EQ(saveText(), "damaged save text");
    EXPECT_EQ(service->unlockRequests.size(), 1u) << "the service still hears of it";
    // The manager keeps the unlock in a record of its own, separate from the store's, and nothing
    // writes that one to disk.
    ASSERT_TRUE(manager()->runOnlyRecord());
    EXPECT_TRUE(manager()->runOnlyRecord()->gameAchievements.at("Job"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Achievement Job counts for this run only"));
    Frames(1);
    EXPECT_TRUE(log.contains("Achievement Job unlocked on mobile."));
    EXPECT_EQ(saveText(), "damaged save text");
}

TEST_F(AchievementManagerTest, WithoutAStoreNothingIsSavedAndNothingBreaks) {
    // Only the manager is built, so there is no store to hold a record. The two frames cover the
    // sign-in request and its answer.
    Build(R"({"objects": [{"name": "AchievementManager", "components": [{"type": "AchievementManager"}]}]})");
    Frames(2);
    for (const std::string& key : AllKeys()) manager()->UnlockAchievement(key);
    EXPECT_FALSE(std::filesystem::exists(savePath())) << "a fresh record must not replace the player's file";
    ASSERT_TRUE(manager()->runOnlyRecord());
    // The run-only record follows the same rule as the saved one: with all nine keys unlocked its
    // flag is set.
    EXPECT_TRUE(manager()->runOnlyRecord()->allEndingsCompleted);
}

TEST_F(AchievementManagerTest, AnEmptyKeyFromSceneDataUnlocksNothing) {
    BuildManagers();
    const int savesBefore = saves();
    manager()->UnlockAchievement("");
    EXPECT_EQ(saves(), savesBefore);
    // Comparing with a default record also catches an entry stored under an empty name, which
    // would show up as a tenth key.
    EXPECT_EQ(*record(), PlayerData());
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace unseen::test
