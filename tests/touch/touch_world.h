#pragma once
// A headless world with the input module and the UI server installed (in that order, as the game
// does), a recording overlay, and scripted device input: what reaches menus and touch widgets here
// went through the input module's devices and the UI's input path.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scripted_input.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/module_context.h"
#include "engine/platform/screen.h"
#include "engine/render/overlay.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"

namespace unseen::test {

class TouchWorld : public ::testing::Test {
public:
    TouchWorld();
    ~TouchWorld() override;

    // Builds a scene from inline JSON ({"objects": [...]}) and runs one frame so it is laid out.
    void Build(const std::string& sceneJson);
    // Scripted device events; frame 1 is the next frame.
    void Play(const std::string& events);
    void Frames(int n);

    template <class T>
    T* get(const char* path) {
        GameObject* o = world->FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<T>() : nullptr;
    }
    // The centre of an element on screen, as a scripted touch position (0..1 from the top-left).
    Vec2 touchPoint(const char* path, Vec2 offsetPixels = {});
    EventSystem* eventSystem() { return EventSystem::current(*world); }
    InputDevices& devices() { return world->services().Get<InputSystem>()->devices(); }
    UiSystem* ui() { return world->services().Get<UiSystem>(); }

    TypeRegistry registry;
    AssetStore assets;
    HeadlessScreen screen{1280, 720, true};  // a phone unless a test says otherwise
    RecordingOverlay overlay;
    AppConfig config;
    std::unique_ptr<World> world;
    std::unique_ptr<ModuleContext> modules;
    ScriptedInput script;
    static constexpr float kDt = 1.0f / 60.0f;
};

// One scripted touch event.
std::string TouchEvent(int frame, int finger, const char* phase, Vec2 at);

}  // namespace unseen::test
