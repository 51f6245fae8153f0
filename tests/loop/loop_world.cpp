#include "tests/loop/loop_world.h"

#include "engine/timeline/timeline_module.h"
#include "engine/ui/event_system.h"

namespace unseen::test {

LoopWorld::LoopWorld() {
    world->services().Set<Preferences>(&prefs);
    InstallTimeline(*modules);
}

void LoopWorld::BuildLoop(const Options& options) {
    Json managers = {{"type", "GameManager"}, {"gameOverTimeline", "GameOver"}};
    Json roots = Json::array();
    if (options.intro) {
        managers["gameIntro1"] = "Intro/Intro1";
        managers["gameIntro2"] = "Intro/Intro2";
        roots.push_back(Json::parse(R"({"name": "Intro", "children": [
          {"name": "Intro1", "components": [{"type": "TimelinePlayer", "timeline": "timelines/loop_intro_1.timeline.json"}]},
          {"name": "Intro2", "components": [{"type": "TimelinePlayer", "timeline": "timelines/loop_intro_2.timeline.json"}]}]})"));
        // What the intro timelines bind.
        roots.push_back({{"name", "IntroCam"}, {"active", false}});
        roots.push_back({{"name", "HUD"}, {"children", {{{"name", "IntroCaption"}, {"active", false}}}}});
        roots.push_back({{"name", "IntroAudio"}, {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}}}});
    }
    roots.push_back({{"name", "Managers"}, {"components", {managers}}});
    roots.push_back({{"name", "GameOver"}, {"active", false}});
    roots.push_back({{"name", "PauseMenu"}, {"template", "pause_menu"}});
    // What the settings page's controls call.
    roots.push_back({{"name", "Settings"},
                     {"components",
                      {{{"type", "LocalizationManager"}}, {{"type", "GameSettings"}, {"audioMixer", "mixer/Master"}}}}});
    roots.push_back(Json::parse(R"({"name": "Enemy", "tag": "Enemy", "layer": 9, "position": [0, 0, 30], "components": [
        {"type": "CapsuleCollider", "isTrigger": true, "radius": 0.4, "height": 2.4, "center": [0, 1.2, 0]},
        {"type": "NavMeshAgent"}, {"type": "EnemyAI", "player": "Player"}]})"));
    roots.push_back({{"name", "Enemy Handler"}, {"components", {{{"type", "EnemyHandler"}, {"enemy", "Enemy"}}}}});
    BuildTriggers(Graph(1, {Npc(1, {Line("Hello there, you."), Line("Again.")})}), options.triggers, options.mobile,
                  roots);
    flow = world->FindByPath("Managers")->GetComponent<GameManager>();
    menu = world->FindByPath("PauseMenu")->GetComponent<PauseMenuManager>();
    enemy = world->FindByPath("Enemy")->GetComponent<EnemyAI>();
    gameOver = world->FindByPath("GameOver");
}

void LoopWorld::PlaceEnemy(Vec3 p) { enemy->transform().setPosition(p); }

bool LoopWorld::shownInMenu(const std::string& path) const {
    GameObject* o = world->FindByPath("PauseMenu/Menu" + (path.empty() ? "" : "/" + path));
    return o && o->activeInHierarchy();
}

GameObject* LoopWorld::selected() const {
    EventSystem* events = EventSystem::current(*world);
    return events ? events->currentSelectedGameObject() : nullptr;
}

}  // namespace unseen::test
