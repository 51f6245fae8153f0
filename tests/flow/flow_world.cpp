#include "tests/flow/flow_world.h"

#include <filesystem>

#include "app/modules.h"
#include "engine/anim/anim_module.h"
#include "engine/anim/animator.h"
#include "engine/dialogue/dialogue_module.h"
#include "engine/dialogue/dialogue_runtime.h"
#include "engine/timeline/timeline_module.h"
#include "engine/timeline/timeline_player.h"
#include "game/flow/GameManager.h"
#include "game/story/DialogueManager.h"
#include "tests/dialogue/graph_builders.h"

namespace unseen::test {

namespace {

constexpr const char* kIntro1 = R"({"duration": 4, "tracks": [
  {"name": "Caption", "type": "activation", "binding": "Marks/Caption", "clips": [{"start": 0.5, "duration": 2.5}]},
  {"name": "Beats", "type": "signal", "markers": [
     {"time": 1, "target": "Marks/Early", "component": "GameObject", "method": "SetActive", "arg": true},
     {"time": 3.5, "target": "Marks/Seen", "component": "GameObject", "method": "SetActive", "arg": true}]}]})";

constexpr const char* kIntro2 = R"({"duration": 2, "tracks": [
  {"name": "Beats", "type": "signal", "markers": [
     {"time": 1.5, "target": "Marks/Second", "component": "GameObject", "method": "SetActive", "arg": true}]}]})";

constexpr const char* kLevel = R"({"objects": [
  {"name": "Managers", "components": [{"type": "GameManager", "transitionLayer": "Transition",
     "gameOverTimeline": "GameOver", "gameClearTimeline": "GameClear",
     "gameIntro1": "Intro/Intro1", "gameIntro2": "Intro/Intro2",
     "autoDialogue": "AutoDialogue", "timelineIntroEndTrigger": "IntroEnd"}]},
  {"name": "Transition", "components": [{"type": "Image", "color": [0, 0, 0, 0]},
     {"type": "Animator", "controller": "animations/screen_transition.controller.json", "updateMode": 1}]},
  {"name": "Intro", "children": [
     {"name": "Intro1", "components": [{"type": "TimelinePlayer", "timeline": "timelines/intro1.timeline.json"}]},
     {"name": "Intro2", "components": [{"type": "TimelinePlayer", "timeline": "timelines/intro2.timeline.json"}]}]},
  {"name": "Marks", "children": [
     {"name": "Caption", "active": false}, {"name": "Early", "active": false},
     {"name": "Seen", "active": false}, {"name": "Second", "active": false}]},
  {"name": "GameOver", "active": false},
  {"name": "GameClear", "active": false},
  {"name": "AutoDialogue"},
  {"name": "IntroEnd", "active": false},
  {"name": "Dialogue", "components": [{"type": "DialogueAssign", "dialogue": "dialogues/intro.json"},
     {"type": "DialogueManager", "containerNPC": "UI/NpcPanel", "containerPlayer": "UI/PlayerPanel",
      "textNpc": "UI/NpcPanel/Line", "textChoices": ["UI/PlayerPanel/Choice/Label"]}]},
  {"name": "UI", "children": [
     {"name": "NpcPanel", "children": [{"name": "Line", "components": [{"type": "Text"}]}]},
     {"name": "PlayerPanel", "children": [{"name": "Choice", "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]}]}
]})";

constexpr const char* kPlain = R"({"objects": [{"name": "Managers", "components": [{"type": "GameManager"}]}, {"name": "MARK"}]})";

std::string Plain(const std::string& mark) {
    std::string s = kPlain;
    return s.replace(s.find("MARK"), 4, mark);
}

}  // namespace

FlowWorld::FlowWorld() : level(Json::parse(kLevel)), assets(content.path()) {
    RegisterAllTypes(registry);
    config.headless = true;
    world = std::make_unique<World>(registry, assets);
    world->time().fixedDeltaTime = kDt;
    world->services().Set<Screen>(&screen);
    world->services().Set<Preferences>(&prefs);
    modules = std::make_unique<ModuleContext>(*world, config);
    InstallAnim(*modules);
    InstallTimeline(*modules);
    InstallDialogue(*modules);
    const std::string real = UNSEEN_TEST_CONTENT_DIR;
    std::filesystem::create_directories(content.file("animations"));
    for (const char* f : {"screen_transition.controller.json", "transition_clear.clip.json", "transition_fade_in.clip.json",
                          "transition_fade_out.clip.json"})
        std::filesystem::copy_file(real + "/animations/" + f, content.file(std::string("animations/") + f));
    content.write("timelines/intro1.timeline.json", kIntro1);
    content.write("timelines/intro2.timeline.json", kIntro2);
    content.write("dialogues/intro.json", Graph(0, {Npc(0, {Line("Did you hear that?"), Line("Something is in the house.")})}).dump(1));
    DialogueRuntime::Instance().ResetForTests();
    for (const char* name : {"title", "level", "other", "level"}) {
        std::string file = world->sceneList().IndexOf(name) >= 0 ? "scenes/level_b.json" : std::string("scenes/") + name + ".json";
        world->sceneList().Add({name, file});
    }
}

FlowWorld::~FlowWorld() {
    ShutDown(modules, world);  // the dialogue manager ends its conversation while the runtime is this test's
    DialogueRuntime::Instance().ResetForTests();
}

Json& FlowWorld::Entry(const std::string& name) {
    for (Json& o : level["objects"])
        if (o["name"] == name) return o;
    ADD_FAILURE() << "no object " << name << " in the level";
    static Json none;
    return none;
}

void FlowWorld::Load(int index) {
    content.write("scenes/title.json", Plain("TitleMark"));
    content.write("scenes/other.json", Plain("OtherMark"));
    content.write("scenes/level.json", level.dump(1));
    Json second = level;
    second["objects"].push_back({{"name", "SecondFile"}});
    content.write("scenes/level_b.json", second.dump(1));
    std::string error;
    ASSERT_TRUE(world->LoadSceneNow(std::to_string(index), &error)) << error;
}

void FlowWorld::Frames(int n) {
    for (int i = 0; i < n; ++i) world->Tick(kDt);
}

bool FlowWorld::Active(const std::string& path) const {
    GameObject* o = Object(path);
    return o && o->activeSelf();
}

GameManager& FlowWorld::manager() const { return *world->FindFirstObjectOfType<GameManager>(); }

TimelinePlayer& FlowWorld::intro(int n) const {
    return *Object(n == 1 ? "Intro/Intro1" : "Intro/Intro2")->GetComponent<TimelinePlayer>();
}

DialogueManager& FlowWorld::dialogue() const { return *Object("Dialogue")->GetComponent<DialogueManager>(); }

bool FlowWorld::Talking() const { return DialogueRuntime::Instance().isActive(); }

Animator& FlowWorld::transition() const { return *Object("Transition")->GetComponent<Animator>(); }

const std::string& FlowWorld::sceneName() const { return world->activeScene()->name(); }

}  // namespace unseen::test
