#pragma once
// Opens the settings menu from the player's pause input in a scene that has no pause menu (the
// playground): while the menu is open the player is held in its paused mode (UI navigation on a
// desktop) and the cursor is free; the menu's Back, or the pause input again, closes it. Sits on the
// player object, whose input delivers the "Pause" action to it as the message OnPause.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace unseen {

class SettingsMenu;

class SettingsMenuOpener : public Component {
public:
    Handle<SettingsMenu> menu;

    void OnPause(bool pressed);
    // Invoked from scene data (the menu's onBack closes it here).
    void OpenMenu();
    void CloseMenu();

    static void Reflect(TypeBuilder<SettingsMenuOpener>& b);

private:
    bool isOpen() const;
    long _lastToggleFrame = -1;
};

}  // namespace unseen
