#pragma once
#include "engine/core/reflection.h"
#include "engine/platform/module_context.h"

namespace unseen {

// NavMeshSurface, NavMeshAgent.
void RegisterNavTypes(TypeRegistry& registry);
// The NavigationServer service, its crowd stepped after the frame's updates; baked meshes are
// cached in <persistent data folder>/navcache.
void InstallNavigation(ModuleContext& context);

}  // namespace unseen
