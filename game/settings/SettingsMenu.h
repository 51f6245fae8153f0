#pragma once
// The settings menu's own behaviour (content/templates/settings_menu.json): when it opens, the
// desktop-only rows are hidden on a phone, every closed dropdown shows its caption in the current
// language and `firstSelected` is selected, so keys and gamepads start there. Back (its button, or a
// cancel press that no control used) runs `onBack`, which the host scene fills: the pause menu returns
// to its main page, the title screen to its own. With no onBack the menu just closes.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_event.h"
#include "engine/core/signal.h"

namespace unseen {

class Selectable;

class SettingsMenu : public Component {
public:
    Handle<Selectable> firstSelected;
    std::vector<Handle<GameObject>> desktopOnly;  // hidden on a phone
    SceneEvent onBack;
    // A host whose own menu already answers cancel presses (the title menu) turns this off.
    bool backOnCancel = true;
    // The controls page, shown in place of the main panel; its buttons go back here on a cancel.
    Handle<GameObject> mainPanel;
    Handle<GameObject> controlsPage;
    Handle<Selectable> controlsFirstSelected;
    Handle<Selectable> controlsButton;  // the main panel's entry to the page, selected on return

    // Invoked from scene data.
    void Open();   // shows the menu (its object)
    void Close();  // hides it
    // From the controls page Back returns to the main panel; from there it runs onBack.
    void Back();
    void OpenControls();
    void CloseControls();
    bool controlsOpen() const;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<SettingsMenu>& b);

private:
    void listenForCancel();
    Subscription cancel_;
    long openedFrame_ = -1;
};

}  // namespace unseen
