#pragma once
#include "engine/core/reflection.h"
#include "engine/platform/module_context.h"

namespace unseen {

// The dialogue runtime, the dialogue assignment component and the loader for dialogue graphs.
void RegisterDialogueTypes(TypeRegistry& registry);
void InstallDialogue(ModuleContext& context);

}  // namespace unseen
