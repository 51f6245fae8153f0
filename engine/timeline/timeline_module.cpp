/*
 * Makes the timeline player known to the type registry, and hands a new timeline system to the
 * module context before attaching it to the world.
 */
#include "engine/timeline/timeline_module.h"

#include "engine/timeline/timeline_player.h"
#include "engine/timeline/timeline_system.h"

namespace unseen {

void RegisterTimelineTypes(TypeRegistry& registry) { registry.Component<TimelinePlayer>("TimelinePlayer"); }

void InstallTimeline(ModuleContext& context) {
    TimelineSystem* system = context.Keep(std::make_unique<TimelineSystem>());
    AttachTimelineSystem(context.world, *system);
}

}  // namespace unseen
