#pragma once
#include "engine/core/reflection.h"

namespace unseen {

// PlayerInputs and UICanvasControllerInput.
void RegisterPlayerTypes(TypeRegistry& registry);

}  // namespace unseen
