/*
 * Turns the activation of a scene object into an UnlockAchievement call. Awake looks up a manager
 * to fall back on; OnEnable prefers the live one and gives up with a warning when neither exists.
 */
#include "game/progression/AchievementUnlocker.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/progression/AchievementManager.h"

namespace unseen {

void AchievementUnlocker::Awake() {
    achievementManager = Handle<AchievementManager>(world().FindFirstObjectOfType<AchievementManager>());
}

void AchievementUnlocker::OnEnable() {
    if (!unlockOnEnable) return;
    // The manager refuses an empty key too, but its warning would name the manager's object, while
    // this one names the object that lacks the key.
    if (achievementId.empty()) {
        Log::Warning("AchievementUnlocker on " + gameObject().path() + " has no achievementId; nothing unlocked");
        return;
    }
    // The live manager: the one found when created may be a later copy that removed itself.
    AchievementManager* manager = AchievementManager::Instance() ? AchievementManager::Instance() : achievementManager.get();
    if (!manager) {
        Log::Warning("AchievementUnlocker on " + gameObject().path() + ": no AchievementManager to unlock " + achievementId);
        return;
    }
    manager->UnlockAchievement(achievementId);
}

void AchievementUnlocker::Reflect(TypeBuilder<AchievementUnlocker>& b) {
    b.field("achievementId", &AchievementUnlocker::achievementId)
        .field("unlockOnEnable", &AchievementUnlocker::unlockOnEnable)
        .state("achievementManager", &AchievementUnlocker::achievementManager);
}

}  // namespace unseen
