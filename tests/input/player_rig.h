#pragma once
// A world with the input module installed and a player object (PlayerInputs + PlayerInput) plus the
// touch controls, driven by scripted input through the same devices a played session uses.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/scripted_input.h"
#include "engine/core/world.h"
#include "engine/input/input_module.h"
#include "engine/input/player_input.h"
#include "engine/platform/module_context.h"
#include "engine/platform/screen.h"
#include "game/player/PlayerInputs.h"
#include "tests/support/relative_script.h"
#include "game/player/UICanvasControllerInput.h"

namespace unseen::test {

class PlayerRig : public ::testing::Test {
protected:
    PlayerRig() : assets(UNSEEN_TEST_CONTENT_DIR) {
        RegisterInputTypes(registry);
        // Only the input classes: the rest of game/player brings physics and animation along.
        registry.Component<PlayerInputs>("PlayerInputs");
        registry.Component<UICanvasControllerInput>("UICanvasControllerInput");
        world = std::make_unique<World>(registry, assets);
        world->time().fixedDeltaTime = 1.0f / 60.0f;
        world->services().Set<Screen>(&screen);
        modules = std::make_unique<ModuleContext>(*world, config);
        InstallInput(*modules);
        world->AddSystem(FramePhase::Input, &script, -500);
    }
    ~PlayerRig() override {
        world->RemoveSystem(&script);
        ShutDown(modules, world);
    }

    void Build(const std::function<void(PlayerInput&)>& configure = {}) {
        player = world->CreateObject("Player");
        player->SetActive(false);
        inputs = player->AddComponent<PlayerInputs>();
        input = player->AddComponent<PlayerInput>();
        if (configure) configure(*input);
        player->SetActive(true);
        GameObject* touch = world->CreateObject("TouchControls");
        canvas = touch->AddComponent<UICanvasControllerInput>();
        canvas->playerInputs = inputs;
    }

    // Events of `events` (a JSON list) are relative: frame 1 is the next frame.
    void Play(const std::string& events) { ASSERT_TRUE(LoadRelativeScript(script, world->time().frameCount, events)); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Tick(1.0f / 60.0f);
    }

    TypeRegistry registry;
    AssetStore assets;
    HeadlessScreen screen{1280, 720};
    AppConfig config;
    std::unique_ptr<World> world;
    std::unique_ptr<ModuleContext> modules;
    ScriptedInput script;
    GameObject* player = nullptr;
    PlayerInputs* inputs = nullptr;
    PlayerInput* input = nullptr;
    UICanvasControllerInput* canvas = nullptr;
};

}  // namespace unseen::test
