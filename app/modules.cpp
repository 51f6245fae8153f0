// Each engine module and game folder hooks into the executable here: one Register call for its
// component types and, for modules with servers, one Install call. Keep the order: servers that
// others depend on first (platform, window/renderer, physics, navigation, audio, input, UI).
#include "app/modules.h"

#include "app/start_timeline.h"

#include "engine/anim/anim_module.h"
#include "engine/audio/audio_module.h"
#include "engine/core/core_types.h"
#include "engine/dialogue/dialogue_module.h"
#include "engine/input/input_module.h"
#include "engine/nav/nav_module.h"
#include "engine/physics/physics_module.h"
#include "engine/platform/platform_module.h"
#include "engine/render/render_module.h"
#include "engine/services/services_module.h"
#include "engine/timeline/timeline_module.h"
#include "engine/ui/ui_module.h"
#include "game/game_types.h"

namespace unseen {

void RegisterAllTypes(TypeRegistry& registry) {
    RegisterCoreTypes(registry);
    RegisterRenderTypes(registry);
    RegisterPhysicsTypes(registry);
    RegisterNavTypes(registry);
    RegisterAnimTypes(registry);
    RegisterAudioTypes(registry);
    RegisterInputTypes(registry);
    RegisterUiTypes(registry);
    RegisterTimelineTypes(registry);
    RegisterDialogueTypes(registry);
    RegisterServicesTypes(registry);
    // engine modules: add Register<Module>Types(registry); here
    RegisterGameTypes(registry);
}

void InstallModules(ModuleContext& context) {
    StartOpeningAudio(context);  // the sound device opens on a worker while the window starts
    InstallPlatform(context);
    MarkStartStep("platform");
    InstallRender(context);
    MarkStartStep("render");
    if (!context.startFailure().empty()) return;  // no window or no OpenGL: the game exits
    InstallPhysics(context);
    MarkStartStep("physics");
    InstallNavigation(context);
    MarkStartStep("navigation");
    InstallAnim(context);
    MarkStartStep("anim");
    InstallAudio(context);
    MarkStartStep("audio");
    InstallInput(context);
    MarkStartStep("input");
    InstallUi(context);
    MarkStartStep("ui");
    InstallTimeline(context);
    MarkStartStep("timeline");
    InstallDialogue(context);
    MarkStartStep("dialogue");
    InstallServices(context);
    MarkStartStep("services");
    // engine modules: add Install<Module>(context); here
}

}  // namespace unseen
