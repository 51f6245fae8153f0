#include "game/settings/SettingsMenuOpener.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "game/player/FirstPersonController.h"
#include "game/settings/SettingsMenu.h"

namespace unseen {

bool SettingsMenuOpener::isOpen() const {
    SettingsMenu* m = menu.get();
    return m && m->gameObject().activeInHierarchy();
}

void SettingsMenuOpener::OnPause(bool pressed) {
    // One press toggles once: the press that opens the menu switches the player to the UI map within
    // the same input step, and that map's pause binding (or the menu's Back on the same key) must not
    // close it again at once.
    const long frame = world().time().frameCount;
    if (!pressed || frame == _lastToggleFrame) return;
    if (isOpen()) CloseMenu();
    else OpenMenu();
}

void SettingsMenuOpener::OpenMenu() {
    _lastToggleFrame = world().time().frameCount;
    SettingsMenu* m = menu.get();
    if (!m) {
        Log::Warning("SettingsMenuOpener on '" + gameObject().path() + "' has no menu to open");
        return;
    }
    if (auto* player = GetComponent<FirstPersonController>()) player->PauseActions();
    if (Screen* screen = world().services().Get<Screen>()) {
        screen->SetCursorLockState(CursorLockMode::None);
        screen->SetCursorVisible(true);
    }
    m->Open();
}

void SettingsMenuOpener::CloseMenu() {
    _lastToggleFrame = world().time().frameCount;
    if (SettingsMenu* m = menu.get()) m->Close();
    if (auto* player = GetComponent<FirstPersonController>()) player->ResumeActions();
    if (Screen* screen = world().services().Get<Screen>()) {
        screen->SetCursorLockState(CursorLockMode::Locked);
        screen->SetCursorVisible(false);
    }
}

void SettingsMenuOpener::Reflect(TypeBuilder<SettingsMenuOpener>& b) {
    b.field("menu", &SettingsMenuOpener::menu)
        .method("OnPause", &SettingsMenuOpener::OnPause)
        .method("OpenMenu", &SettingsMenuOpener::OpenMenu)
        .method("CloseMenu", &SettingsMenuOpener::CloseMenu);
}

}  // namespace unseen
