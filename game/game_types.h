#pragma once
#include "engine/core/reflection.h"

namespace unseen {

// Every component type of the game; each game folder adds its own Register<Folder>Types call.
void RegisterGameTypes(TypeRegistry& registry);

}  // namespace unseen
