/*
 * Shows one of several pages by index and moves the UI selection to match. ShowPage does the
 * switching; Back uses it to return to page 0, unless the open page can first step back inside
 * itself. Cancel presses reach Back through the subscription in cancel_, made on enable or at
 * start and dropped on disable.
 */
#include "game/flow/TitleMenu.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "game/settings/SettingsMenu.h"

namespace unseen {

void TitleMenu::OnEnable() { listenForCancel(); }

// Also at start: the scene's event system may be activated after this component.
void TitleMenu::Start() {
    listenForCancel();
    ShowPage(0);
}

void TitleMenu::OnDisable() { cancel_.reset(); }

void TitleMenu::listenForCancel() {
    // OnEnable and Start both come here; a live subscription is kept rather than made again.
    if (cancel_.connected()) return;
    if (EventSystem* events = EventSystem::current(world())) cancel_ = events->unusedCancel.Subscribe([this] { Back(); });
}

void TitleMenu::ShowPage(int index) {
    if (index < 0 || index >= static_cast<int>(pages.size())) {
        Log::Warning("TitleMenu on " + gameObject().path() + ": ShowPage(" + std::to_string(index) + ") but it has " +
                     std::to_string(pages.size()) + " pages; nothing changed");
        return;
    }
    EventSystem* events = EventSystem::current(world());
    // Read before the loop hides the main page, while the entry that was used is still selected.
    // Going from page 1 to page 2 leaves _returnTo alone, so Back still finds the main page's
    // entry.
    if (_current == 0 && index != 0) _returnTo = Handle<GameObject>(events ? events->currentSelectedGameObject() : nullptr);
    for (size_t i = 0; i < pages.size(); ++i)
        if (GameObject* page = pages[i].page.get()) page->SetActive(static_cast<int>(i) == index);
    // Computed before _current changes. At start _current is -1, so the first ShowPage(0) is no
    // return and selects the page's firstSelected.
    const bool returning = _current > 0 && index == 0;
    _current = index;
    if (!events) return;
    if (returning && _returnTo && _returnTo->activeInHierarchy()) events->SetSelectedGameObject(_returnTo.get());
    else if (Selectable* first = pages[static_cast<size_t>(index)].firstSelected.get()) first->Select();
}

void TitleMenu::Back() {
    if (_current <= 0) return;
    // A page with pages of its own (the settings' accessibility page) steps back inside itself first.
    if (GameObject* page = _current < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(_current)].page.get() : nullptr)
        if (SettingsMenu* menu = page->GetComponent<SettingsMenu>(); menu && menu->currentPage() > 0) {
            menu->Back();
            return;
        }
    ShowPage(0);
}

void TitleMenu::StartGame() { world().LoadScene(startScene); }

void TitleMenu::QuitGame() { world().Quit(); }

void TitleMenu::Reflect(TypeBuilder<TitleMenu>& b) {
    b.field("pages", &TitleMenu::pages)
        .field("startScene", &TitleMenu::startScene)
        .state("_current", &TitleMenu::_current)
        .method("ShowPage", &TitleMenu::ShowPage)
        .method("Back", &TitleMenu::Back)
        .method("StartGame", &TitleMenu::StartGame)
        .method("QuitGame", &TitleMenu::QuitGame);
}

}  // namespace unseen
