#include "game/settings/SettingsMenu.h"

#include "engine/core/log.h"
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

void SettingsMenu::Back() {
    if (!isActiveAndEnabled()) return;
    if (_page > 0 && _page < static_cast<int>(pages.size())) {
        Selectable* opener = pages[static_cast<size_t>(_page)].returnSelected.get();
        ShowPage(0);
        if (opener) opener->Select();
        return;
    }
    if (onBack.empty()) Close();
    else onBack.Invoke();
}

void SettingsMenu::ShowPage(int index) {
    if (index < 0 || index >= static_cast<int>(pages.size())) {
        if (!pages.empty() || index != 0)
            Log::Warning("SettingsMenu on '" + gameObject().path() + "': no page " + std::to_string(index) + " (it has " +
                         std::to_string(pages.size()) + "); the page stays");
        return;
    }
    _page = index;
    // Hide the others first: an object shared by two pages stays up when one of them is shown.
    for (size_t i = 0; i < pages.size(); ++i)
        if (static_cast<int>(i) != index)
            for (const Handle<GameObject>& o : pages[i].objects)
                if (GameObject* g = o.get()) g->SetActive(false);
    for (const Handle<GameObject>& o : pages[static_cast<size_t>(index)].objects)
        if (GameObject* g = o.get()) g->SetActive(true);
    if (Selectable* s = pages[static_cast<size_t>(index)].firstSelected.get()) s->Select();
}

void SettingsMenu::OnEnable() {
    openedFrame_ = world().time().frameCount;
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
    if (!pages.empty()) ShowPage(0);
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

void SettingsPage::Reflect(TypeBuilder<SettingsPage>& b) {
    b.field("objects", &SettingsPage::objects)
        .field("firstSelected", &SettingsPage::firstSelected)
        .field("returnSelected", &SettingsPage::returnSelected);
}

void SettingsMenu::Reflect(TypeBuilder<SettingsMenu>& b) {
    b.field("firstSelected", &SettingsMenu::firstSelected)
        .field("desktopOnly", &SettingsMenu::desktopOnly)
        .field("onBack", &SettingsMenu::onBack)
        .field("backOnCancel", &SettingsMenu::backOnCancel)
        .field("pages", &SettingsMenu::pages)
        .state("_page", &SettingsMenu::_page)
        .method("Open", &SettingsMenu::Open)
        .method("Close", &SettingsMenu::Close)
        .method("Back", &SettingsMenu::Back)
        .method("ShowPage", &SettingsMenu::ShowPage);
}

}  // namespace unseen
