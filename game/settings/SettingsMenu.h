#pragma once
// The settings menu's own behaviour (content/templates/settings_menu.json): when it opens, the
// desktop-only rows are hidden on a phone, every closed dropdown shows its caption in the current
// language and `firstSelected` is selected, so keys and gamepads start there. Back (its button, or a
// cancel press that no control used) runs `onBack`, which the host scene fills: the pause menu returns
// to its main page, the title screen to its own. With no onBack the menu just closes.
//
// The menu may have pages (the settings, accessibility): each lists the objects shown only while it is
// up. It opens on the first; ShowPage (a button) shows another, and Back from any but the first
// returns to the first, selecting the control that had opened the page.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_event.h"
#include "engine/core/signal.h"

namespace unseen {

class Selectable;

struct SettingsPage {
    std::vector<Handle<GameObject>> objects;  // shown while this page is up, hidden otherwise
    Handle<Selectable> firstSelected;         // selected when the page comes up
    Handle<Selectable> returnSelected;        // selected when Back leaves it for the first page

    static void Reflect(TypeBuilder<SettingsPage>& b);
};

class SettingsMenu : public Component {
public:
    Handle<Selectable> firstSelected;
    std::vector<Handle<GameObject>> desktopOnly;  // hidden on a phone
    SceneEvent onBack;
    // A host whose own menu already answers cancel presses (the title menu) turns this off.
    bool backOnCancel = true;
    std::vector<SettingsPage> pages;  // none: the menu is one page

    // Invoked from scene data.
    void Open();   // shows the menu (its object)
    void Close();  // hides it
    void Back();
    void ShowPage(int index);

    int currentPage() const { return _page; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<SettingsMenu>& b);

private:
    void listenForCancel();
    Subscription cancel_;
    long openedFrame_ = -1;
    int _page = 0;
};

}  // namespace unseen
