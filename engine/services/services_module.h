#pragma once
#include "engine/core/reflection.h"
#include "engine/platform/module_context.h"

namespace unseen {

// Platform services: the achievement service and its backends.
void RegisterServicesTypes(TypeRegistry& registry);
void InstallServices(ModuleContext& context);

}  // namespace unseen
