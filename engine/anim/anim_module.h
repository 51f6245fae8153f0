#pragma once
#include "engine/core/reflection.h"
#include "engine/platform/module_context.h"

namespace unseen {

// Animator and MultiAimConstraint.
void RegisterAnimTypes(TypeRegistry& registry);
// The animation system and the loaders for clips (*.clip.json) and controllers (*.controller.json).
void InstallAnim(ModuleContext& context);

}  // namespace unseen
