#pragma once
// A world with the UI server and the settings types, whose streaming-assets folder is a fresh temp
// folder: tests write the language files and scenes they need, build scenes from inline JSON, and wait
// for a language switch without guessing how long the file read takes.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/scene_builder.h"
#include "engine/core/world.h"
#include "engine/dialogue/dialogue_module.h"
#include "engine/dialogue/dialogue_runtime.h"
#include "engine/platform/folders.h"
#include "engine/platform/screen.h"
#include "engine/render/overlay.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/ui_system.h"
#include "game/settings/LocalizationManager.h"
#include "game/settings/settings_types.h"
#include "game/story/story_types.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {

// Holds the task runner's single worker until opened, so a test can keep a file read in flight.
// Opens itself when it goes out of scope: the runner is joined when the world ends.
class WorkerGate {
public:
    explicit WorkerGate(TaskRunner& tasks) {
        std::shared_future<void> open = opened_.get_future().share();
        tasks.Run<int>([open] {
            open.wait();
            return 0;
        });
    }
    ~WorkerGate() { Open(); }
    void Open() {
        if (!open_) opened_.set_value();
        open_ = true;
    }

private:
    std::promise<void> opened_;
    bool open_ = false;
};

class LocalizationWorld : public ::testing::Test {
protected:
    LocalizationWorld() : assets(content.path()) {
        RegisterUiTypes(registry);
        RegisterDialogueTypes(registry);
        RegisterStoryTypes(registry);
        RegisterSettingsTypes(registry);
        world = std::make_unique<World>(registry, assets);
        world->time().fixedDeltaTime = kDt;
        world->services().Set<Screen>(&screen);
        world->services().Set<Overlay>(&overlay);
        ui = std::make_unique<UiSystem>(*world);
        savedFolders = {AppFolders::persistentDataPath(), AppFolders::configPath(), AppFolders::streamingAssetsPath()};
        AppFolders::Set(content.path(), content.path(), content.path());
        LocalizationManager::ResetForTests();
        DialogueRuntime::Instance().ResetForTests();
    }
    ~LocalizationWorld() override {
        world->DestroyAllObjects();
        ui.reset();
        world.reset();
        LocalizationManager::ResetForTests();
        DialogueRuntime::Instance().ResetForTests();
        AppFolders::Set(savedFolders[0], savedFolders[1], savedFolders[2]);
    }

    void writeLanguage(const std::string& code, const std::string& json) const { content.write("languages/" + code + ".json", json); }
    std::string languagePath(const std::string& code) const { return content.path() + "/languages/" + code + ".json"; }

    // Adds the objects of a scene file's text to the active scene.
    void build(const std::string& sceneJson) {
        SceneBuilder builder(*world);
        std::vector<std::unique_ptr<GameObject>> built;
        std::vector<GameObject*> roots;
        std::string error;
        ASSERT_TRUE(builder.BuildFromJson(Json::parse(sceneJson), "localization_test.json", built, roots, error)) << error;
        world->Adopt(built, roots, world->activeScene());
    }
    // A scene that LoadSceneNow can replace the active one with.
    void addScene(const std::string& name, const std::string& sceneJson) {
        content.write("scenes/" + name + ".json", sceneJson);
        world->sceneList().Add({name, "scenes/" + name + ".json"});
    }

    // Lets every file read queued so far finish, then runs the frames in which the switches resume.
    void finishLoads() {
        Task<int> marker = world->tasks().Run<int>([] { return 0; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!marker.done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(marker.done()) << "the file reads never finished";
        frames(2);
    }
    void switchTo(const std::string& code) {
        ASSERT_TRUE(LocalizationManager::Instance()) << "no manager";
        LocalizationManager::Instance()->SwitchLanguage(code);
        finishLoads();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->Tick(kDt);
    }

    template <class T>
    T* get(const std::string& path) const {
        GameObject* o = world->FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<T>() : nullptr;
    }
    std::string textOf(const std::string& path) const {
        TextLabel* t = get<TextLabel>(path);
        return t ? t->text : "<no label>";
    }

    static constexpr float kDt = 1.0f / 60.0f;
    TempDir content;  // the streaming-assets folder
    LogCapture log;
    TypeRegistry registry;
    AssetStore assets;
    HeadlessScreen screen{1280, 720};
    RecordingOverlay overlay;
    std::unique_ptr<World> world;
    std::unique_ptr<UiSystem> ui;
    std::array<std::string, 3> savedFolders;
};

// {"name": n, "components": [...]} with optional "active": false and children.
inline std::string Object(const std::string& name, const std::string& components, const std::string& children = "",
                          bool active = true) {
    std::string s = R"({"name": ")" + name + "\"" + (active ? "" : R"(, "active": false)") + R"(, "components": [)" +
                    components + "]";
    if (!children.empty()) s += R"(, "children": [)" + children + "]";
    return s + "}";
}
inline std::string Localized(const std::string& category, const std::string& key) {
    return R"({"type": "LocalizedText", "category": ")" + category + R"(", "key": ")" + key + R"("})";
}
inline std::string Label(const std::string& text) { return R"({"type": "Text", "text": ")" + text + R"("})"; }
inline std::string Scene(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }
inline std::string Manager() { return Object("Settings", R"({"type": "LocalizationManager"})"); }

}  // namespace unseen::test
