#pragma once
// A bare world with the dialogue module's types and a stagehand for action nodes to call, a content
// folder of its own for dialogue files, and a journal of everything the runtime publishes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_builder.h"
#include "engine/core/world.h"
#include "engine/dialogue/dialogue_module.h"
#include "engine/dialogue/dialogue_runtime.h"
#include "tests/dialogue/graph_builders.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {

// What action nodes call in these tests.
class Stagehand : public Component {
public:
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void SetCount(int n) { calls.push_back("SetCount " + std::to_string(n)); }
    void SetRatio(float r) { calls.push_back("SetRatio " + std::to_string(r)); }
    void SetFlag(bool f) { calls.push_back(f ? "SetFlag true" : "SetFlag false"); }
    void Say(const std::string& text) { calls.push_back("Say " + text); }
    void Aim(Vec2) { calls.push_back("Aim"); }
    // As the dialogue manager's restart does: end, then begin again at `node`.
    void Restart(int node) {
        calls.push_back("Restart " + std::to_string(node));
        auto* assign = world().FindFirstObjectOfType<DialogueAssign>();
        assign->startNodeOverride = node;
        DialogueRuntime::Instance().End();
        DialogueRuntime::Instance().Begin(*assign);
    }
    void Finish() {
        calls.push_back("Finish");
        DialogueRuntime::Instance().End();
    }
    static void Reflect(TypeBuilder<Stagehand>& b) {
        b.method("Ping", &Stagehand::Ping)
            .method("SetCount", &Stagehand::SetCount)
            .method("SetRatio", &Stagehand::SetRatio)
            .method("SetFlag", &Stagehand::SetFlag)
            .method("Say", &Stagehand::Say)
            .method("Aim", &Stagehand::Aim)
            .method("Restart", &Stagehand::Restart)
            .method("Finish", &Stagehand::Finish);
    }
};

class DialogueWorld : public ::testing::Test {
protected:
    DialogueWorld() : assets(content.path()), world(registry, assets) {
        RegisterDialogueTypes(registry);
        registry.Component<Stagehand>("Stagehand");
        runtime().ResetForTests();
        changed_ = runtime().nodeChanged.Subscribe([this](DialogueNodeData& d) { journal.push_back(Describe(d)); });
        ended_ = runtime().ended.Subscribe([this](DialogueNodeData& d) { journal.push_back("end " + std::to_string(d.nodeId)); });
    }
    ~DialogueWorld() override { runtime().ResetForTests(); }

    static DialogueRuntime& runtime() { return DialogueRuntime::Instance(); }

    // "npc 3[1] text" or "player 2: a | b".
    static std::string Describe(const DialogueNodeData& d) {
        std::string s = (d.isPlayerNode ? "player " : "npc ") + std::to_string(d.nodeId);
        if (d.isPlayerNode) {
            s += ":";
            for (size_t i = 0; i < d.lines.size(); ++i) s += (i ? " | " : " ") + d.lines[i];
        } else {
            s += "[" + std::to_string(d.currentLineIndex) + "] " + d.currentLine();
        }
        return s;
    }

    void writeDialogue(const std::string& name, const Json& doc) { content.write("dialogues/" + name, doc.dump(2)); }

    // Builds a scene whose "Talker" runs dialogues/<file> and whose "Stage" takes the actions.
    bool buildScene(const std::string& file, std::string& error, const std::string& extraObjects = "") {
        std::string scene = R"({"objects": [
          {"name": "Talker", "components": [{"type": "DialogueAssign", "dialogue": "dialogues/)" + file + R"("}]},
          {"name": "Props", "children": [{"name": "Stage", "components": [{"type": "Stagehand"}]}]})" +
                            (extraObjects.empty() ? "" : ", " + extraObjects) + "]}";
        SceneBuilder builder(world);
        std::vector<std::unique_ptr<GameObject>> built;
        std::vector<GameObject*> roots;
        if (!builder.BuildFromJson(Json::parse(scene), "scenes/test.json", built, roots, error)) return false;
        world.Adopt(built, roots, world.activeScene());
        return true;
    }
    // Writes `doc` and builds the scene around it; the test fails when the scene is refused.
    DialogueAssign* load(const Json& doc) {
        writeDialogue("d.json", doc);
        std::string error;
        EXPECT_TRUE(buildScene("d.json", error)) << error;
        return assign();
    }
    DialogueAssign* assign() { return world.FindFirstObjectOfType<DialogueAssign>(); }
    Stagehand* stage() { return world.FindFirstObjectOfType<Stagehand>(); }
    bool begin(int node = -1) {
        assign()->startNodeOverride = node;
        return runtime().Begin(*assign());
    }

    TempDir content;
    TypeRegistry registry;
    AssetStore assets;
    World world;
    std::vector<std::string> journal;

private:
    Subscription changed_, ended_;
};

}  // namespace unseen::test
