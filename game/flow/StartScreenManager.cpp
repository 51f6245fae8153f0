/*
 * Runs once at start: releases the cursor, then asks the progression store whether the gallery
 * entry should appear. UnlockGallery is also registered by name, and each call fetches the record
 * anew, so a later call sees the store's current one.
 */
#include "game/flow/StartScreenManager.h"

#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "game/progression/ProgressionManager.h"

namespace unseen {

void StartScreenManager::Start() {
    if (Screen* screen = world().services().Get<Screen>()) {
        screen->SetCursorLockState(CursorLockMode::None);
        screen->SetCursorVisible(true);
    }
    UnlockGallery();
}

void StartScreenManager::UnlockGallery() {
    ProgressionManager* store = ProgressionManager::Instance();
    // Without a store the cached record is cleared rather than kept from an earlier check.
    playerData = store ? store->playerData : nullptr;
    if (playerData && playerData->allEndingsCompleted && galleryOption) galleryOption->SetActive(true);
}

void StartScreenManager::Reflect(TypeBuilder<StartScreenManager>& b) {
    b.field("galleryOption", &StartScreenManager::galleryOption)
        .state("playerData", &StartScreenManager::playerData)
        .method("UnlockGallery", &StartScreenManager::UnlockGallery);
}

}  // namespace unseen
