/*
 * Holds the input state that the controller reads, with the sprint rules and the cursor lock as
 * its only real logic. Input messages and touch controls end in the same setters, so the toggle
 * rules apply to both. Awake must have fetched the Screen before a focus change can affect the
 * cursor.
 */
#include "game/player/PlayerInputs.h"

#include "engine/core/world.h"
#include "engine/platform/screen.h"

namespace unseen {

// The strings are the names under which members are registered, so renaming a C++ member does not
// rename its entry.
void PlayerInputs::Reflect(TypeBuilder<PlayerInputs>& b) {
    b.field("move", &PlayerInputs::move)
        .field("look", &PlayerInputs::look)
        .field("jump", &PlayerInputs::jump)
        .field("sprint", &PlayerInputs::sprint)
        .field("interact", &PlayerInputs::interact)
        .field("pause", &PlayerInputs::pause)
        .field("analogMovement", &PlayerInputs::analogMovement)
        .field("toggleSprint", &PlayerInputs::toggleSprint)
        .field("cursorLocked", &PlayerInputs::cursorLocked)
        .field("cursorInputForLook", &PlayerInputs::cursorInputForLook)
        .method("OnMovement", &PlayerInputs::OnMovement)
        .method("OnLook", &PlayerInputs::OnLook)
        .method("OnJump", &PlayerInputs::OnJump)
        .method("OnSprint", &PlayerInputs::OnSprint)
        .method("OnInteract", &PlayerInputs::OnInteract)
        .method("OnPause", &PlayerInputs::OnPause)
        .method("MoveInput", &PlayerInputs::MoveInput)
        .method("LookInput", &PlayerInputs::LookInput)
        .method("JumpInput", &PlayerInputs::JumpInput)
        .method("SprintInput", &PlayerInputs::SprintInput)
        .method("InteractInput", &PlayerInputs::InteractInput)
        .method("PauseInput", &PlayerInputs::PauseInput);
}

void PlayerInputs::MoveInput(Vec2 newMoveDirection) {
    move = newMoveDirection;
    // A toggled sprint lasts while the player keeps moving: standing still ends it, as a player expects.
    if (toggleSprint && move == Vec2{}) sprint = false;
}

// In toggle mode, press, release, press takes sprint from false to true, leaves it true, then sets
// it false. Otherwise it simply follows the control.
void PlayerInputs::SprintInput(bool newSprintState) {
    if (!toggleSprint) sprint = newSprintState;
    else if (newSprintState) sprint = !sprint;  // the release of a toggle press changes nothing
}

void PlayerInputs::Awake() { screen_ = world().services().Get<Screen>(); }

// The cursor is set from cursorLocked alone, so the focus argument is not needed.
void PlayerInputs::OnApplicationFocus(bool /*hasFocus*/) { SetCursorState(cursorLocked); }

// Without a Screen service the request is dropped.
void PlayerInputs::SetCursorState(bool newState) {
    if (screen_) screen_->SetCursorLockState(newState ? CursorLockMode::Locked : CursorLockMode::None);
}

}  // namespace unseen
