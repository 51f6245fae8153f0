#pragma once
#include "engine/core/reflection.h"
#include "engine/platform/module_context.h"

namespace unseen {

// Every component type of the engine and the game.
void RegisterAllTypes(TypeRegistry& registry);
// Creates the servers (window, renderer, physics, audio, input, UI...) for the command line given.
void InstallModules(ModuleContext& context);

}  // namespace unseen
