#pragma once
// The player's world (tests/player) with a dialogue manager on screen: its assignment, voice source,
// NPC panel (tag and line labels) and player panel of choice buttons, and an event system. Graphs
// are given inline and bound to the scene as a scene file would bind them.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/dialogue/dialogue_runtime.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphics.h"
#include "game/story/DialogueManager.h"
#include "tests/dialogue/graph_builders.h"
#include "tests/player/player_world.h"

namespace unseen::test {

class DialogueScreenWorld : public PlayerWorld {
public:
    DialogueScreenWorld();
    ~DialogueScreenWorld() override;

    // Builds the scene with `choiceLabels` choice buttons and runs `graph` on the manager's assignment;
    // `moreObjects` (a list) joins the scene.
    void BuildStory(const Json& graph, int choiceLabels = 4, bool mobile = false,
                    const Json& moreObjects = Json::array());
    void Use(const Json& graph);

    static DialogueRuntime& runtime() { return DialogueRuntime::Instance(); }
    const std::string& line() const { return npcText->text; }
    bool shown(GameObject* o) const { return o->activeInHierarchy(); }
    bool buttonShown(int k) const { return choiceLabels[k]->gameObject().parent()->activeSelf(); }
    // Runs frames until the reveal ends (at most `limit`); returns how many ran.
    int FinishReveal(int limit = 2000);

    DialogueManager* manager = nullptr;
    DialogueAssign* assign = nullptr;
    AudioSource* voice = nullptr;
    EventSystem* events = nullptr;
    GameObject* npcPanel = nullptr;
    GameObject* playerPanel = nullptr;
    TextLabel* npcText = nullptr;
    TextLabel* tagText = nullptr;
    std::vector<TextLabel*> choiceLabels;
};

}  // namespace unseen::test
