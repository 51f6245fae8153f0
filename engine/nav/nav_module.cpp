#include "engine/nav/nav_module.h"

#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/navigation_server.h"

namespace unseen {

namespace {
// Ahead of the camera rig and the renderer in the same phase, so they see where agents went.
constexpr int kCrowdOrder = -100;
}  // namespace

void RegisterNavTypes(TypeRegistry& registry) {
    registry.Component<NavMeshSurface>("NavMeshSurface");
    registry.Component<NavMeshAgent>("NavMeshAgent");
}

void InstallNavigation(ModuleContext& context) {
    std::string cacheFolder = context.config.dataDir.empty() ? std::string() : context.config.dataDir + "/navcache";
    auto* server = context.Keep(std::make_unique<NavigationServer>(std::move(cacheFolder)));
    context.world.services().Set<NavigationServer>(server);
    context.world.AddSystem(FramePhase::AfterUpdate, server, kCrowdOrder);
}

}  // namespace unseen
