/*
 * Fills an achievements view once from a single progress record. Awake keeps a handle to a store
 * found in the scene, and Start later settles on a record, with the count and the pictures both
 * read from that one shared pointer so that they agree. A missing label, image, sprite or key
 * costs only its own part of the view: it is logged with the object's path and the rest is still
 * filled.
 */
#include "game/progression/AchievementDisplayer.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/progression/AchievementManager.h"
#include "game/progression/ProgressionManager.h"

namespace unseen {

void AchievementDisplayer::Awake() {
    progressionManager = Handle<ProgressionManager>(world().FindFirstObjectOfType<ProgressionManager>());
}

// Gives a record in every case, so the update methods can use it without a null check. With a
// store whose playerData is null and no run-only record, the fresh one shows as "0/9".
std::shared_ptr<PlayerData> AchievementDisplayer::record() const {
    // A store created after this view by the same scene has become the live one by now.
    ProgressionManager* store = ProgressionManager::Instance() ? ProgressionManager::Instance() : progressionManager.get();
    if (store && store->playerData) return store->playerData;
    if (AchievementManager* manager = AchievementManager::Instance(); manager && manager->runOnlyRecord())
        return manager->runOnlyRecord();
    return std::make_shared<PlayerData>();
}

void AchievementDisplayer::Start() {
    // Has to come first, because both updates dereference _shown.
    _shown = record();
    UpdateProgressText();
    UpdateAchievementUnlocks();
}

void AchievementDisplayer::UpdateProgressText() {
    int unlocked = 0;
    for (const auto& [key, value] : _shown->gameAchievements) unlocked += value ? 1 : 0;
    // The total is the size of the record, not of the scene's list: nine built-in keys plus one
    // unknown key from the save file, four of them true, give "4/10".
    std::string text = std::to_string(unlocked) + "/" + std::to_string(_shown->gameAchievements.size());
    if (TextLabel* label = progressText.get()) label->SetText(text);
    else Log::Warning("AchievementDisplayer on " + gameObject().path() + " has no progressText to show " + text);
}

void AchievementDisplayer::UpdateAchievementUnlocks() {
    for (size_t i = 0; i < achievements.size(); ++i) {
        const Achievement& a = achievements[i];
        const std::string where = "AchievementDisplayer on " + gameObject().path() + ", achievements[" + std::to_string(i) + "]";
        auto it = _shown->gameAchievements.find(a.achievementId);
        if (it == _shown->gameAchievements.end()) {
            Log::Warning(where + ": the progress record has no achievement '" + a.achievementId + "'");
            continue;
        }
        if (!it->second) continue;  // locked: the picture the scene gave it
        // An unset imageUI and an object without an Image both end as null here and share one
        // warning.
        Image* image = a.imageUI ? a.imageUI->GetComponent<Image>() : nullptr;
        if (!image) {
            Log::Warning(where + ": imageUI has no Image to show '" + a.achievementId + "' unlocked");
            continue;
        }
        if (a.unlockedSprite) image->SetSprite(a.unlockedSprite);
        else Log::Warning(where + ": no unlockedSprite for '" + a.achievementId + "'");
    }
}

void AchievementDisplayer::Reflect(TypeBuilder<AchievementDisplayer>& b) {
    b.field("progressText", &AchievementDisplayer::progressText)
        .field("achievements", &AchievementDisplayer::achievements)
        .state("progressionManager", &AchievementDisplayer::progressionManager);
}

}  // namespace unseen
