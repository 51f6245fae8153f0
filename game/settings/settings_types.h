/*
 * Declares the one call that registers the settings types.
 */
#pragma once
#include "engine/core/reflection.h"

namespace unseen {

void RegisterSettingsTypes(TypeRegistry& registry);

}  // namespace unseen
