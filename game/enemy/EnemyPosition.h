#pragma once
// A spot the enemy can be moved to, stored with the scene inside EnemyHandler.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace unseen {

struct EnemyPosition {
    std::string PositionName;      // a label for the scene's authors
    Handle<GameObject> transform;  // the spot; only its position is used

    static void Reflect(TypeBuilder<EnemyPosition>& b);
};

}  // namespace unseen
