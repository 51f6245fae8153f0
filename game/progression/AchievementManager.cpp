/*
 * Takes unlock requests by key, passes them to the platform's achievement service and marks them
 * in a progress record. The constructor prepares the key lookup, Awake makes the first instance
 * the process-wide one, and Start signs in to the service. An unlock then runs in two independent
 * halves: the service request, whose result changes nothing here, and the record, which is changed
 * in memory first and saved only when it belongs to the progression store.
 */
#include "game/progression/AchievementManager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/services/achievement_service.h"
#include "game/progression/AchievementDisplayer.h"
#include "game/progression/ProgressionManager.h"
#include "game/progression/SaveSystem.h"
#include "game/progression/achievement_service_ids.h"

namespace unseen {

namespace {

constexpr size_t kEndingCount = 3;  // the first keys of the record are the endings

void ReportSignIn(SignInStatus status) {
    if (status == SignInStatus::Success) Log::Info("Usuario autenticado en Google Play Games.");
    else Log::Info(std::string("Fallo de autenticación :") + SignInStatusName(status));
}

}  // namespace

AchievementManager::AchievementManager() {
    // Keys without a service identifier are left out of the map, so UnlockAchievement finds no
    // entry for them and goes straight to the record.
    for (const auto& [key, id] : kAchievementServiceIds)
        if (!id.empty()) gPGAchievementsDictionary.emplace(std::string(key), std::string(id));
    // With nine keys, indexes 0 to 2 go to the endings list and 3 to 8 to the other one.
    for (size_t i = 0; i < kAchievementKeys.size(); ++i)
        (i < kEndingCount ? endingsAchievementIds : achievementIds).emplace_back(kAchievementKeys[i]);
}

void AchievementManager::Awake() {
    if (!instance.ClaimFirst(this)) {
        // Tells Start, should it still run on this object, not to sign in a second time.
        _removed = true;
        world().Destroy(&gameObject());
        return;
    }
    world().DontDestroyOnLoad(&gameObject());
}

void AchievementManager::Start() {
    if (!_removed) SignIn();
}

void AchievementManager::OnDestroy() { instance.Release(this); }

void AchievementManager::SignIn() {
    AchievementService* service = world().services().Get<AchievementService>();
    if (!service) {
        // A build without an achievement service: as a sign-in that failed.
        ReportSignIn(SignInStatus::InternalError);
        return;
    }
    service->Activate();
    // The answer goes to a free function, so it needs no live manager when it arrives.
    service->Authenticate(ReportSignIn);
}

void AchievementManager::UnlockAchievement(const std::string& achievementID) {
    if (achievementID.empty()) {
        Log::Warning("UnlockAchievement on " + gameObject().path() + " was given no achievement key; nothing unlocked");
        return;
    }
    // The callback holds its own copy of the key, because the answer may come after this call has
    // returned and the caller's string is gone.
    if (auto it = gPGAchievementsDictionary.find(achievementID); it != gPGAchievementsDictionary.end()) {
        // The answer names the key, not the service's identifier. Signed out, it comes at once.
        auto report = [key = achievementID](bool unlocked) {
            if (unlocked) Log::Info("Achievement " + key + " unlocked on mobile.");
            else Log::Info("Can't unlock achievement: " + key);
        };
        if (AchievementService* service = world().services().Get<AchievementService>())
            service->UnlockAchievement(it->second, report);
        else
            report(false);
    }
    bool saveable = false;
    // Set before EndingsCompleted, which reads playerData. The pointer is shared with the store,
    // so the write below changes the store's record as well.
    playerData = recordForUnlock(achievementID, saveable);
    playerData->gameAchievements[achievementID] = true;  // a key the record lacks goes last
    // Tested after the new entry is written, so the unlock that turns the last false entry true
    // also raises the flag. Nothing here lowers it again.
    if (EndingsCompleted()) playerData->allEndingsCompleted = true;
    // A failed save is logged by the save system; the record in memory keeps the unlock.
    if (saveable) (void)SaveSystem::Save(*playerData);
}

std::shared_ptr<PlayerData> AchievementManager::recordForUnlock(const std::string& achievementID, bool& saveable) {
    ProgressionManager* store = ProgressionManager::Instance();
    if (store && store->playerData) {
        saveable = true;
        return store->playerData;
    }
    saveable = false;
    // Created once and then reused, so several unlocks without a store gather in the same record.
    if (!_runOnlyRecord) _runOnlyRecord = std::make_shared<PlayerData>();
    Log::Warning("Achievement " + achievementID + " counts for this run only: " +
                 (store ? "the save file could not be loaded and is left as it is"
                        : "there is no progression store to save it in"));
    return _runOnlyRecord;
}

bool AchievementManager::EndingsCompleted() const {
    for (const auto& [key, unlocked] : playerData->gameAchievements)
        if (!unlocked) return false;
    return true;
}

void AchievementManager::Reflect(TypeBuilder<AchievementManager>& b) {
    b.persistentSingleton(&AchievementManager::Instance)
        .state("playerData", &AchievementManager::playerData)
        .state("achievementDisplayer", &AchievementManager::achievementDisplayer)
        .state("gPGAchievementsDictionary", &AchievementManager::gPGAchievementsDictionary)
        .state("endingsAchievementIds", &AchievementManager::endingsAchievementIds)
        .state("achievementIds", &AchievementManager::achievementIds)
        .state("_runOnlyRecord", &AchievementManager::_runOnlyRecord)
        .method("UnlockAchievement", &AchievementManager::UnlockAchievement)
        .method("ResetAllstats", &AchievementManager::ResetAllstats);
}

}  // namespace unseen
