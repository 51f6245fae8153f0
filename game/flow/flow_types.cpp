/*
 * Adds the flow folder's types to the registry, each under a string equal to its class name. A new
 * type in this folder needs its include and its own line here.
 */
#include "game/flow/flow_types.h"

#include "game/flow/GameManager.h"
#include "game/flow/MenuPage.h"
#include "game/flow/MobileDisableAutoSwitchControls.h"
#include "game/flow/MobileElementDisabler.h"
#include "game/flow/MobileManager.h"
#include "game/flow/PauseMenuManager.h"
#include "game/flow/PlatformManager.h"
#include "game/flow/SetPhysicsLayersMatrix.h"
#include "game/flow/StartScreenManager.h"
#include "game/flow/TitleMenu.h"

namespace unseen {

void RegisterFlowTypes(TypeRegistry& registry) {
    registry.Component<GameManager>("GameManager");
    registry.Component<PauseMenuManager>("PauseMenuManager");
    registry.Component<PlatformManager>("PlatformManager");
    registry.Component<MobileManager>("MobileManager");
    registry.Component<MobileElementDisabler>("MobileElementDisabler");
    registry.Component<SetPhysicsLayersMatrix>("SetPhysicsLayersMatrix");
    registry.Component<MobileDisableAutoSwitchControls>("MobileDisableAutoSwitchControls");
    registry.Component<StartScreenManager>("StartScreenManager");
    // A Record, not a Component: TitleMenu holds these entries directly in its pages vector.
    registry.Record<MenuPage>("MenuPage");
    registry.Component<TitleMenu>("TitleMenu");
}

}  // namespace unseen
