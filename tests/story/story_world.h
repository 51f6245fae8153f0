#pragma once
// A headless world for the story components: the game's types, the render scene and camera rig, the
// animation system, the UI server over a recording overlay, and a screen whose size tests change.
// Scenes come from inline JSON; content (the notification's animator) from the real content folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/module_context.h"
#include "engine/platform/screen.h"
#include "engine/render/overlay.h"

namespace unseen::test {

class StoryWorld : public ::testing::Test {
public:
    StoryWorld();
    ~StoryWorld() override;

    // `objects` is the JSON text of a scene's object list (without the brackets).
    void Build(const std::string& objects);
    void Frames(int n);
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }
    void Resize(int width, int height) { screen.SetResolution(width, height, FullScreenMode::Windowed); }

    GameObject* Object(const std::string& path) const;
    template <class T>
    T* Get(const std::string& path) const {
        GameObject* o = Object(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

    static constexpr float kDt = 1.0f / 60.0f;
    TypeRegistry registry;
    AssetStore assets;
    HeadlessScreen screen{1280, 720};
    RecordingOverlay overlay;
    AppConfig config;
    std::unique_ptr<World> world;
    std::unique_ptr<ModuleContext> modules;
};

}  // namespace unseen::test
