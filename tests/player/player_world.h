#pragma once
// A headless world with physics, input, animation and audio installed, a floor, and the player as
// the level scenes carry it; driven by scripted device input through the real input path.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scripted_input.h"
#include "engine/core/world.h"
#include "engine/platform/module_context.h"
#include "engine/platform/screen.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerInputs.h"

namespace unseen::test {

class PlayerWorld : public ::testing::Test {
public:
    PlayerWorld();
    ~PlayerWorld() override;

    // Builds the player standing on a floor. `controllerFields` is JSON text of extra fields for
    // FirstPersonController, `extraObjects` more objects for the scene.
    void Build(const std::string& controllerFields = "", const std::string& extraObjects = "", bool mobile = false,
               const std::string& playerPosition = "[0, 0, 0]");
    // Events are relative: frame 1 is the next frame.
    void Play(const std::string& events);
    void Frames(int n);
    Vec3 position() const { return player->transform().position(); }
    float yaw() const { return player->transform().eulerAngles().y; }

    std::string playerInputFields;  // JSON text of extra PlayerInput fields for Build
    TypeRegistry registry;
    AssetStore assets;
    HeadlessScreen screen{1280, 720};
    AppConfig config;
    std::unique_ptr<World> world;
    std::unique_ptr<ModuleContext> modules;
    ScriptedInput script;
    GameObject* player = nullptr;
    FirstPersonController* controller = nullptr;
    PlayerInputs* inputs = nullptr;
    static constexpr float kDt = 1.0f / 60.0f;
};

}  // namespace unseen::test
