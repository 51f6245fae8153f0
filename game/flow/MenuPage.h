#pragma once
// One page of a menu: the object shown while the page is open and the control selected when it
// opens (so keys and gamepads start from there).
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/ui/controls.h"

namespace unseen {

struct MenuPage {
    Handle<GameObject> page;
    Handle<Selectable> firstSelected;

    static void Reflect(TypeBuilder<MenuPage>& b) {
        b.field("page", &MenuPage::page).field("firstSelected", &MenuPage::firstSelected);
    }
};

}  // namespace unseen
