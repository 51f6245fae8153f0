#include "game/enemy/enemy_types.h"

namespace unseen {

void RegisterEnemyTypes(TypeRegistry& /*registry*/) {}

}  // namespace unseen
