/*
 * Declares the flow folder's registration function, which RegisterGameTypes calls.
 */
#pragma once
#include "engine/core/reflection.h"

namespace unseen {

void RegisterFlowTypes(TypeRegistry& registry);

}  // namespace unseen
