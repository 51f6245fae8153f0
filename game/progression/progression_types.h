#pragma once
#include "engine/core/reflection.h"

namespace unseen {

// The save file and progression store's component types.
void RegisterProgressionTypes(TypeRegistry& registry);

}  // namespace unseen
