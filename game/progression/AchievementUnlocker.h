#pragma once
// Unlocks one achievement each time its object becomes active (the first activation included),
// unless unlockOnEnable is off. An object switched off and on again unlocks, and saves, again.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace unseen {

class AchievementManager;

class AchievementUnlocker : public Component {
public:
    std::string achievementId;  // the key to unlock
    bool unlockOnEnable = true;

    void Awake() override;
    void OnEnable() override;

    static void Reflect(TypeBuilder<AchievementUnlocker>& b);

private:
    Handle<AchievementManager> achievementManager;  // found when created
};

}  // namespace unseen
