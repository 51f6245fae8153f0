#include "game/settings/SettingsMenu.h"

#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "game/settings/DrowdownOptionsLocalizer.h"

namespace unseen {

void SettingsMenu::Open() {
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    else if (Selectable* s = firstSelected.get()) s->Select();
}

void SettingsMenu::Close() { gameObject().SetActive(false); }

bool SettingsMenu::controlsOpen() const { return controlsPage && controlsPage->activeSelf(); }

void SettingsMenu::OpenControls() {
    GameObject* page = controlsPage.get();
    if (!page) return;
    if (GameObject* main = mainPanel.get()) main->SetActive(false);
    page->SetActive(true);
    if (Selectable* s = controlsFirstSelected.get()) s->Select();
}

void SettingsMenu::CloseControls() {
    if (GameObject* page = controlsPage.get()) page->SetActive(false);
    if (GameObject* main = mainPanel.get()) main->SetActive(true);
    if (Selectable* s = controlsButton.get()) s->Select();
    else if (Selectable* s = firstSelected.get()) s->Select();
}

void SettingsMenu::Back() {
    if (!isActiveAndEnabled()) return;
    if (controlsOpen()) {
        CloseControls();
        return;
    }
    if (onBack.empty()) Close();
    else onBack.Invoke();
}

void SettingsMenu::OnEnable() {
    openedFrame_ = world().time().frameCount;
    // The menu always opens on its main panel.
    if (GameObject* page = controlsPage.get()) page->SetActive(false);
    if (GameObject* main = mainPanel.get()) main->SetActive(true);
    if (IsMobilePlatform(world().services()))
        for (const Handle<GameObject>& o : desktopOnly)
            if (GameObject* row = o.get()) row->SetActive(false);
    // A language switch while the menu was hidden reached the option labels but not the dropdowns'
    // localizers: copy the captions now, and show each box's choice in the current language.
    std::vector<DrowdownOptionsLocalizer*> localizers;
    gameObject().GetComponentsInChildren(localizers, true);
    for (DrowdownOptionsLocalizer* l : localizers) l->UpdateText();
    std::vector<Dropdown*> dropdowns;
    gameObject().GetComponentsInChildren(dropdowns, true);
    for (Dropdown* d : dropdowns) d->RefreshShownValue();
    if (Selectable* s = firstSelected.get()) s->Select();
    listenForCancel();
}

// Also before the first frame: the scene's event system may become active after this menu.
void SettingsMenu::Start() { listenForCancel(); }

void SettingsMenu::OnDisable() { cancel_.reset(); }

void SettingsMenu::listenForCancel() {
    if (!backOnCancel || cancel_.connected()) return;
    // The press that opened the menu (Escape is both the pause key and a cancel) does not close it.
    if (EventSystem* events = EventSystem::current(world()))
        cancel_ = events->unusedCancel.Subscribe([this] {
            if (world().time().frameCount != openedFrame_) Back();
        });
}

void SettingsMenu::Reflect(TypeBuilder<SettingsMenu>& b) {
    b.field("firstSelected", &SettingsMenu::firstSelected)
        .field("desktopOnly", &SettingsMenu::desktopOnly)
        .field("onBack", &SettingsMenu::onBack)
        .field("backOnCancel", &SettingsMenu::backOnCancel)
        .field("mainPanel", &SettingsMenu::mainPanel)
        .field("controlsPage", &SettingsMenu::controlsPage)
        .field("controlsFirstSelected", &SettingsMenu::controlsFirstSelected)
        .field("controlsButton", &SettingsMenu::controlsButton)
        .method("OpenControls", &SettingsMenu::OpenControls)
        .method("CloseControls", &SettingsMenu::CloseControls)
        .method("Open", &SettingsMenu::Open)
        .method("Close", &SettingsMenu::Close)
        .method("Back", &SettingsMenu::Back);
}

}  // namespace unseen
