#include "game/flow/flow_types.h"

#include "game/flow/GameManager.h"
#include "game/flow/MobileDisableAutoSwitchControls.h"
#include "game/flow/MobileElementDisabler.h"
#include "game/flow/MobileManager.h"
#include "game/flow/PlatformManager.h"
#include "game/flow/SetPhysicsLayersMatrix.h"

namespace unseen {

void RegisterFlowTypes(TypeRegistry& registry) {
    registry.Component<GameManager>("GameManager");
    registry.Component<PlatformManager>("PlatformManager");
    registry.Component<MobileManager>("MobileManager");
    registry.Component<MobileElementDisabler>("MobileElementDisabler");
    registry.Component<SetPhysicsLayersMatrix>("SetPhysicsLayersMatrix");
    registry.Component<MobileDisableAutoSwitchControls>("MobileDisableAutoSwitchControls");
}

}  // namespace unseen
