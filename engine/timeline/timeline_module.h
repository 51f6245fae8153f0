#pragma once
#include "engine/core/reflection.h"
#include "engine/platform/module_context.h"

namespace unseen {

// TimelinePlayer.
void RegisterTimelineTypes(TypeRegistry& registry);
// The timeline system and the loader for timelines (*.timeline.json).
void InstallTimeline(ModuleContext& context);

}  // namespace unseen
