/*
 * Registers the progression components, and the Achievement record that AchievementDisplayer holds
 * in a list, under fixed names; a name changed here no longer matches data that refers to the type
 * by its old one.
 */
#include "game/progression/progression_types.h"

#include "game/progression/Achievement.h"
#include "game/progression/AchievementDisplayer.h"
#include "game/progression/AchievementManager.h"
#include "game/progression/AchievementUnlocker.h"
#include "game/progression/ProgressionManager.h"

namespace unseen {

void RegisterProgressionTypes(TypeRegistry& registry) {
    registry.Component<ProgressionManager>("ProgressionManager");
    registry.Record<Achievement>("Achievement");
    registry.Component<AchievementManager>("AchievementManager");
    registry.Component<AchievementUnlocker>("AchievementUnlocker");
    registry.Component<AchievementDisplayer>("AchievementDisplayer");
}

}  // namespace unseen
