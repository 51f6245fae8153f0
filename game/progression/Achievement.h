#pragma once
// One achievement of the achievements view: its key, the object whose picture shows it, and the
// picture shown once it is unlocked.
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/ui/graphics.h"

namespace unseen {

struct Achievement {
    std::string achievementId;
    Handle<GameObject> imageUI;  // carries the Image
    std::shared_ptr<Sprite> unlockedSprite;

    static void Reflect(TypeBuilder<Achievement>& b) {
        b.field("achievementId", &Achievement::achievementId)
            .field("imageUI", &Achievement::imageUI)
            .field("unlockedSprite", &Achievement::unlockedSprite);
    }
};

}  // namespace unseen
