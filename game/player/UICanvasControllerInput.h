#pragma once
// Bridge from the on-screen touch widgets (bound by name in scene data) to the player's input state.
#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "game/player/PlayerInputs.h"

namespace unseen {

class UICanvasControllerInput : public Component {
public:
    Handle<PlayerInputs> playerInputs;

    static void Reflect(TypeBuilder<UICanvasControllerInput>& b);

    // Each passes its argument on unchanged; without playerInputs the widget does nothing.
    void VirtualMoveInput(Vec2 virtualMoveDirection) {
        if (playerInputs) playerInputs->MoveInput(virtualMoveDirection);
    }
    void VirtualLookInput(Vec2 virtualLookDirection) {
        if (playerInputs) playerInputs->LookInput(virtualLookDirection);
    }
    void VirtualJumpInput(bool virtualJumpState) {
        if (playerInputs) playerInputs->JumpInput(virtualJumpState);
    }
    void VirtualSprintInput(bool virtualSprintState) {
        if (playerInputs) playerInputs->SprintInput(virtualSprintState);
    }
    void VirtualInteractInput(bool virtualInteractState) {
        if (playerInputs) playerInputs->InteractInput(virtualInteractState);
    }
    void VirtualPauseInput(bool virtualPauseState) {
        if (playerInputs) playerInputs->PauseInput(virtualPauseState);
    }
};

}  // namespace unseen
