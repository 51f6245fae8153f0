#pragma once
#include "engine/core/reflection.h"
#include "engine/platform/module_context.h"

namespace unseen {

// Timeline players and the loader for timelines.
void RegisterTimelineTypes(TypeRegistry& registry);
void InstallTimeline(ModuleContext& context);

}  // namespace unseen
