#pragma once
#include "engine/core/reflection.h"

namespace unseen {

void RegisterEnemyTypes(TypeRegistry& registry);

}  // namespace unseen
