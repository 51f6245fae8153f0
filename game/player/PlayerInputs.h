#pragma once
// The player's input state: the movement and look vectors and four flags, written by the input
// component's messages and by the on-screen touch controls, read (and the flags cleared) by the
// first-person controller.
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace unseen {

class Screen;

class PlayerInputs : public Component {
public:
    // Character Input Values
    Vec2 move;
    Vec2 look;
    bool jump = false;      // latched: set by a press, cleared by the controller
    bool sprint = false;    // held (or, with toggleSprint, flipped by each press)
    bool interact = false;  // latched
    bool pause = false;     // latched
    // Movement Settings
    bool analogMovement = false;
    // The player's sprint mode (the settings' "Sprint"): false sprints while the control is held; true
    // flips sprinting on each press, and letting go of the movement ends it.
    bool toggleSprint = false;
    // Mouse Cursor Settings
    bool cursorLocked = true;
    bool cursorInputForLook = true;

    static void Reflect(TypeBuilder<PlayerInputs>& b);

    // Messages from the input component.
    void OnMovement(Vec2 value) { MoveInput(value); }
    void OnLook(Vec2 value) {
        if (cursorInputForLook) LookInput(value);
    }
    void OnJump(bool pressed) { JumpInput(pressed); }
    void OnSprint(bool pressed) { SprintInput(pressed); }
    void OnInteract(bool pressed) { InteractInput(pressed); }
    void OnPause(bool pressed) { PauseInput(pressed); }

    // Direct setters (the touch controls).
    void MoveInput(Vec2 newMoveDirection);
    void LookInput(Vec2 newLookDirection) { look = newLookDirection; }
    void JumpInput(bool newJumpState) { jump = newJumpState; }
    void SprintInput(bool newSprintState);
    void InteractInput(bool newInteractState) { interact = newInteractState; }
    void PauseInput(bool newPauseState) { pause = newPauseState; }

    void Awake() override;
    // Gaining or losing focus both put the cursor back the way cursorLocked says.
    void OnApplicationFocus(bool hasFocus) override;

private:
    void SetCursorState(bool newState);
    Screen* screen_ = nullptr;
};

}  // namespace unseen
