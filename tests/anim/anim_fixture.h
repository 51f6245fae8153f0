#pragma once
// A world with the animation system, a scratch content folder and a small component whose fields
// and operations clips can drive.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/anim_module.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {

class Dial : public Component {
public:
    float level = 0;
    bool lit = false;
    Vec3 offset{};
    Color tint{1, 1, 1, 1};
    int steps = 0;
    int tally = 0;

    static void Reflect(TypeBuilder<Dial>& b) {
        b.field("level", &Dial::level)
            .field("lit", &Dial::lit)
            .field("offset", &Dial::offset)
            .field("tint", &Dial::tint)
            .field("steps", &Dial::steps)
            .method("Step", &Dial::Step)
            .method("Add", &Dial::Add);
    }
    void Step() { ++steps; }
    void Add(int n) { tally += n; }
};

class AnimTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.125f;  // exact in binary, so times add up without drift

    AnimTest() : assets(dir.path()), world(registry, assets) {
        RegisterAnimTypes(registry);
        registry.Component<Dial>("Dial");
        AttachAnimationSystem(world, system);
        world.time().fixedDeltaTime = kFrame;
    }

    // Writes content/animations/<name> files.
    void WriteFile(const std::string& name, const std::string& text) { dir.write("animations/" + name, text); }

    // A scene with "Rig" (Animator on the given controller, a Dial) and its child "Rig/Arm" (a Dial).
    GameObject* LoadRig(const std::string& controllerFile, const std::string& animatorExtra = "") {
        std::string scene = R"({"objects": [{"name": "Rig", "components": [
            {"type": "Dial"},
            {"type": "Animator", "controller": "animations/)" + controllerFile + "\"" + animatorExtra + R"(}],
          "children": [{"name": "Arm", "components": [{"type": "Dial"}]}]}]})";
        dir.write("scenes/rig.json", scene);
        world.sceneList().Add({"rig", "scenes/rig.json"});
        std::string error;
        EXPECT_TRUE(world.LoadSceneNow("rig", &error)) << error;
        return world.FindObject("Rig");
    }

    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) world.Tick(kFrame);
    }

    Animator& animatorOf(GameObject* o) { return *o->GetComponent<Animator>(); }
    Dial& dialOf(GameObject* o) { return *o->GetComponent<Dial>(); }

    TempDir dir;
    TypeRegistry registry;
    AssetStore assets;
    AnimationSystem system;  // outlives the world, whose animators unregister from it
    World world;
};

}  // namespace unseen::test
