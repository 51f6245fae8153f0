#pragma once
// Pauses and resumes the game and shows the pause menu. Pausing stops scaled game time, frees and
// shows the cursor, puts the player in its paused mode and opens the menu on its main page with the
// resume button selected (keys and gamepads act on it at once); resuming undoes all of it and always
// closes the settings page too. The pause input reaches it through the player's controller, the
// menu's buttons through scene data (Resume, Exit with a build index).
//
// The game also pauses itself when the window loses focus or the app goes to the background on a
// phone, and it never resumes by itself: a player who comes back finds the menu open.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace unseen {

class Button;
class FirstPersonController;
class GameManager;
class Screen;

class PauseMenuManager : public Component {
public:
    Handle<GameObject> pauseMenu;  // root of the menu
    Handle<GameObject> main;       // the main page
    Handle<GameObject> settings;   // the settings page
    Handle<Button> resumeButton;   // selected when the menu opens
    bool gameIsPaused = false;     // runtime

    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    // A scene left while paused (the exit button) does not leave the next one frozen, whether or not
    // that scene has a GameManager to set the time scale.
    void OnDestroy() override;

    void Pause();
    void Resume();
    // The exit button: ends a running dialogue and loads the scene with build index `index` at once.
    void Exit(int index);

    static void Reflect(TypeBuilder<PauseMenuManager>& b);

private:
    void ActivateMenuObjects();
    void DeactivateMenuObjects();
    void SetCursorFree(bool free);

    Handle<FirstPersonController> firstPersonController;
    Handle<GameManager> gameManager;
    Screen* screen_ = nullptr;
    // Set when focus goes or comes back while paused: other components put the cursor back the way
    // the game wants it while playing, so the menu frees it again on its next frame.
    bool _freeCursorAgain = false;
};

}  // namespace unseen
