#include "game/flow/MobileDisableAutoSwitchControls.h"

#include "engine/input/player_input.h"

namespace unseen {

void MobileDisableAutoSwitchControls::OnEnable() {
    if (!playerInput) return;
    playerInput->defaultControlScheme = "Gamepad";
    playerInput->neverAutoSwitchControlSchemes = true;
}

void MobileDisableAutoSwitchControls::Reflect(TypeBuilder<MobileDisableAutoSwitchControls>& b) {
    b.field("playerInput", &MobileDisableAutoSwitchControls::playerInput);
}

}  // namespace unseen
