#include "game/enemy/EnemyPosition.h"

namespace unseen {

void EnemyPosition::Reflect(TypeBuilder<EnemyPosition>& b) {
    b.field("PositionName", &EnemyPosition::PositionName).field("transform", &EnemyPosition::transform);
}

}  // namespace unseen
