/*
 * Fills a registry with the game's types by passing it to each game folder's registration function
 * in turn. The type lists stay in their folders, so this one changes only when a folder is added.
 */
#include "game/game_types.h"

#include "game/flow/flow_types.h"
#include "game/player/player_types.h"
#include "game/progression/progression_types.h"
#include "game/enemy/enemy_types.h"
#include "game/settings/settings_types.h"
#include "game/story/story_types.h"

namespace unseen {

void RegisterGameTypes(TypeRegistry& registry) {
    RegisterFlowTypes(registry);
    RegisterPlayerTypes(registry);
    RegisterProgressionTypes(registry);
    RegisterStoryTypes(registry);
    RegisterEnemyTypes(registry);
    RegisterSettingsTypes(registry);
    // game folders: add Register<Folder>Types(registry); here (declared in game/<folder>/<folder>_types.h)
}

}  // namespace unseen
