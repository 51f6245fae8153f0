/*
 * Registers the input types with reflection and sets up input for a world. The input system is
 * built first, because the scripted and SDL backends are both handed it.
 */
#include "engine/input/input_module.h"

#include "engine/input/input_system.h"
#include "engine/input/player_input.h"
#include "engine/input/scripted_devices.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/screen.h"
#include "engine/platform/sdl_event_hub.h"

namespace unseen {

void RegisterInputTypes(TypeRegistry& registry) {
    registry.Record<BindingOverrideEntry>("BindingOverrideEntry");
    registry.Component<PlayerInput>("PlayerInput");
}

void InstallInput(ModuleContext& context) {
    World& world = context.world;
    const Screen* screen = world.services().Get<Screen>();
    auto* system = context.Keep(std::make_unique<InputSystem>(world));
    world.services().Set<InputSystem>(system);
    world.AddSystem(FramePhase::Input, system, InputSystem::kFrameOrder);
    auto* scripted = context.Keep(std::make_unique<ScriptedDevices>(*system, screen));
    world.services().Set<ScriptedDeviceSink>(scripted);
    // With no hub registered by now, scripted input is the only source set up here, so the hub
    // must be in the services before this runs.
    if (auto* hub = world.services().Get<SdlEventHub>()) context.Keep(std::make_unique<SdlInput>(*system, hub, screen, true));
}

}  // namespace unseen
