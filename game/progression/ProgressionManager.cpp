/*
 * Sets up the process-wide progression store. Awake claims the single slot, keeps the object
 * across scene loads and makes sure a save file exists before loading, since loading without a
 * file gives no record.
 */
#include "game/progression/ProgressionManager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/files.h"
#include "game/progression/SaveSystem.h"

namespace unseen {

void ProgressionManager::Awake() {
    if (!instance.ClaimFirst(this)) {
        world().Destroy(&gameObject());
        return;
    }
    world().DontDestroyOnLoad(&gameObject());
    // A failed first save ends creation here: no record is loaded and the check runs again next time.
    if (!FirstSave()) return;
    FetchPlayerData();
}

bool ProgressionManager::FirstSave() {
    if (!firstDataCheck && !FileExists(SaveSystem::filePath())) {
        if (!SaveSystem::Save(PlayerData())) return false;
        Log::Info("First save data created");
    }
    // Set only after success and shared by the process, so a store created later skips the file
    // test and goes straight to loading.
    firstDataCheck = true;
    return true;
}

void ProgressionManager::FetchPlayerData() { playerData = SaveSystem::Load(); }

void ProgressionManager::ResetForTests() {
    instance.Reset();
    firstDataCheck = false;
}

void ProgressionManager::Reflect(TypeBuilder<ProgressionManager>& b) {
    b.persistentSingleton(&ProgressionManager::Instance).state("playerData", &ProgressionManager::playerData);
}

}  // namespace unseen
