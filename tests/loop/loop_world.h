#pragma once
// The trigger world (a player, a dialogue on screen, scene triggers) with the rest of a level's
// loop: the game manager (its intro players optional, playing loop_test's intro timelines), the
// pause menu of content/templates/pause_menu.json, and an enemy the handler commands. Preferences
// live in memory, so a test can play "a later run" by setting FirstTimeIntro.
#include <string>

#include "engine/platform/preferences.h"
#include "game/enemy/EnemyAI.h"
#include "game/flow/GameManager.h"
#include "game/flow/PauseMenuManager.h"
#include "tests/story/trigger_world.h"

namespace unseen::test {

class LoopWorld : public TriggerWorld {
public:
    LoopWorld();

    struct Options {
        bool intro = false;   // both intro players (2 s each)
        bool mobile = false;
        Json triggers = Json::array();
    };
    void BuildLoop(const Options& options);
    void BuildLoop() { BuildLoop(Options{}); }

    // Puts the enemy's feet at `p` (it stands still: it has no navigation agent to steer).
    void PlaceEnemy(Vec3 p);
    bool paused() const { return menu->gameIsPaused; }
    bool shownInMenu(const std::string& path) const;  // under "PauseMenu/Menu"
    GameObject* selected() const;

    Preferences prefs;
    GameManager* flow = nullptr;
    PauseMenuManager* menu = nullptr;
    EnemyAI* enemy = nullptr;
    GameObject* gameOver = nullptr;
};

}  // namespace unseen::test
