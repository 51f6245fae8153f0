#pragma once
#include "engine/core/reflection.h"
#include "engine/platform/module_context.h"

namespace unseen {

// PlayerInput.
void RegisterInputTypes(TypeRegistry& registry);
// The input system (a service and a frame step), the scripted-input sink, and SDL devices when the
// window's event hub exists.
void InstallInput(ModuleContext& context);

}  // namespace unseen
