/*
 * Declares the single call that adds the story types to a registry.
 */
#pragma once
#include "engine/core/reflection.h"

namespace unseen {

void RegisterStoryTypes(TypeRegistry& registry);

}  // namespace unseen
