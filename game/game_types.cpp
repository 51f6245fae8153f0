#include "game/game_types.h"

namespace unseen {

void RegisterGameTypes(TypeRegistry& registry) {
    (void)registry;
    // game folders: add Register<Folder>Types(registry); here (declared in game/<folder>/<folder>_types.h)
}

}  // namespace unseen
