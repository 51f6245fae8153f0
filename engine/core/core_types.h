#pragma once
#include "engine/core/reflection.h"

namespace unseen {

// Component types the core itself provides (none need a server).
void RegisterCoreTypes(TypeRegistry& registry);

}  // namespace unseen
