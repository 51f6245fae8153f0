#pragma once
// The title screen: frees the cursor for the title menu and shows the gallery entry once the saved
// progress says every achievement is unlocked.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "game/progression/PlayerData.h"

namespace unseen {

class StartScreenManager : public Component {
public:
    Handle<GameObject> galleryOption;  // the gallery entry; authored inactive

    // Shows galleryOption when the store's record has allEndingsCompleted; never hides it. A store
    // without a record (the save file could not be loaded) leaves the entry as it is.
    void UnlockGallery();

    void Start() override;

    static void Reflect(TypeBuilder<StartScreenManager>& b);

private:
    std::shared_ptr<PlayerData> playerData;  // the record read at the last check
};

}  // namespace unseen
