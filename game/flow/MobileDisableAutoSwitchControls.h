#pragma once
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace unseen {

class PlayerInput;

// Pins the player's input on the "Gamepad" scheme, so a touch or a stray key does not move it to
// another scheme. It does not look at the platform: the scene places it where it applies.
class MobileDisableAutoSwitchControls : public Component {
public:
    // Target
    Handle<PlayerInput> playerInput;

    void OnEnable() override;

    static void Reflect(TypeBuilder<MobileDisableAutoSwitchControls>& b);
};

}  // namespace unseen
