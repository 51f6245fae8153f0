#pragma once
// The title menu's pages and its two ways out. One page is open at a time; pages[0] is the main page,
// open at start. Back (a back button, or a cancel press that no control used) returns to the main page
// with the entry that left it selected again. StartGame loads startScene; QuitGame quits.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/core/signal.h"
#include "game/flow/MenuPage.h"

namespace unseen {

class TitleMenu : public Component {
public:
    std::vector<MenuPage> pages;
    std::string startScene = "level";  // a scene name or build index of the scene list

    // Invoked from scene data. An index outside `pages` is logged and changes nothing.
    void ShowPage(int index);
    void Back();
    void StartGame();
    void QuitGame();

    int currentPage() const { return _current; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<TitleMenu>& b);

private:
    void listenForCancel();

    int _current = -1;
    Handle<GameObject> _returnTo;  // selected on the main page when another page opened
    Subscription cancel_;
};

}  // namespace unseen
