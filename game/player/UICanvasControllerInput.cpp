/*
 * Registers the touch bridge's target handle and its forwarding methods by name, so that on-screen
 * widgets can be bound to them from data.
 */
#include "game/player/UICanvasControllerInput.h"

namespace unseen {

void UICanvasControllerInput::Reflect(TypeBuilder<UICanvasControllerInput>& b) {
    // A widget can reach only the methods registered here, so a new forwarder needs its own entry.
    b.field("playerInputs", &UICanvasControllerInput::playerInputs)
        .method("VirtualMoveInput", &UICanvasControllerInput::VirtualMoveInput)
        .method("VirtualLookInput", &UICanvasControllerInput::VirtualLookInput)
        .method("VirtualJumpInput", &UICanvasControllerInput::VirtualJumpInput)
        .method("VirtualSprintInput", &UICanvasControllerInput::VirtualSprintInput)
        .method("VirtualInteractInput", &UICanvasControllerInput::VirtualInteractInput)
        .method("VirtualPauseInput", &UICanvasControllerInput::VirtualPauseInput);
}

}  // namespace unseen
