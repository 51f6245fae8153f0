#include "engine/timeline/timeline_module.h"

namespace unseen {

void RegisterTimelineTypes(TypeRegistry& /*registry*/) {}

void InstallTimeline(ModuleContext& /*context*/) {}

}  // namespace unseen
