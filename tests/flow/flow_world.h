#pragma once
// A headless world for the game flow: every type of the game, the animation, timeline and dialogue
// modules, preferences kept in memory, and a content folder of its own with a scene list of four:
// 0 "title", 1 "level", 2 "other", 3 "level" again (a second file under the same name, with a
// marker object "SecondFile"). The level is built from `level` (JSON a test may edit first): a
// GameManager on "Managers" with both intro players, the screen transition, the game-over and
// game-clear objects, the intro's dialogue objects and a DialogueManager on "Dialogue" (with its
// panels under "UI") running dialogues/intro.json: one NPC node of two lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/module_context.h"
#include "engine/platform/preferences.h"
#include "engine/platform/screen.h"
#include "tests/support/temp_dir.h"

namespace unseen {
class Animator;
class DialogueManager;
class GameManager;
class TimelinePlayer;
}  // namespace unseen

namespace unseen::test {

class FlowWorld : public ::testing::Test {
public:
    static constexpr float kDt = 0.125f;  // exact in binary: a real second is exactly eight frames

    FlowWorld();
    ~FlowWorld() override;

    // Writes the level (and the other scenes) and loads scene `index` of the list.
    void Load(int index = 1);
    void Frames(int n);
    void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5)); }

    GameObject* Object(const std::string& path) const { return world->FindByPath(path); }
    bool Active(const std::string& path) const;
    GameManager& manager() const;
    TimelinePlayer& intro(int n) const;
    Animator& transition() const;
    DialogueManager& dialogue() const;
    // The dialogue runtime's active flag.
    bool Talking() const;
    const std::string& sceneName() const;
    bool HasObject(const std::string& path) const { return Object(path) != nullptr; }
    // The level's object entry named `name` (a root), for tests to edit before Load.
    Json& Entry(const std::string& name);

    Json level;
    TempDir content;
    TypeRegistry registry;
    AssetStore assets;
    Preferences prefs;  // in memory
    HeadlessScreen screen{1280, 720};
    AppConfig config;
    std::unique_ptr<World> world;
    std::unique_ptr<ModuleContext> modules;
};

}  // namespace unseen::test
