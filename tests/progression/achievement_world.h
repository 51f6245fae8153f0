#pragma once
// A first run of a new process with the progression store's data folder in a temp folder, a world
// with the game's progression and UI types, and a scripted achievement service whose answers come
// through the frame (as the real services' do). Scenes are built from inline JSON.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_builder.h"
#include "engine/core/world.h"
#include "engine/platform/screen.h"
#include "engine/services/scripted_achievement_service.h"
#include "engine/services/service_answers.h"
#include "engine/ui/ui_module.h"
#include "game/game_types.h"
#include "game/progression/AchievementManager.h"
#include "tests/progression/progression_fixture.h"

namespace unseen::test {

class AchievementWorld : public ProgressionTest {
protected:
    AchievementWorld() : assets(UNSEEN_TEST_CONTENT_DIR) {
        // The streaming assets are the content folder, as in the game (language files are read there).
        AppFolders::Set(AppFolders::persistentDataPath(), AppFolders::configPath(), UNSEEN_TEST_CONTENT_DIR);
        RegisterUiTypes(registry);
        RegisterGameTypes(registry);
        AchievementManager::ResetForTests();
        NewWorld();
    }
    ~AchievementWorld() override {
        DropWorld();
        AchievementManager::ResetForTests();
    }

    // A new world, as after a restart (with Restart) or for a fresh test.
    void NewWorld() {
        DropWorld();
        world = std::make_unique<World>(registry, assets);
        answers = std::make_unique<ServiceAnswers>(world.get());
        service = std::make_unique<ScriptedAchievementService>(*answers);
        world->services().Set<AchievementService>(service.get());
        world->services().Set<Screen>(&screen);
    }
    // The next process: the process-wide pieces are forgotten, the data folder stays.
    void Restart() {
        DropWorld();
        ProgressionManager::ResetForTests();
        AchievementManager::ResetForTests();
        NewWorld();
    }

    // Objects first (with their OnDestroy), then the service and its answers, then the world.
    void DropWorld() {
        if (world) world->DestroyAllObjects();
        service.reset();
        answers.reset();
        world.reset();
    }

    // Adds the objects of an inline scene ({"objects": [...]}) to the active scene.
    std::vector<GameObject*> Build(const std::string& json) {
        SceneBuilder builder(*world);
        std::vector<std::unique_ptr<GameObject>> built;
        std::vector<GameObject*> roots;
        std::string error;
        EXPECT_TRUE(builder.BuildFromJson(Json::parse(json), "achievements_test.json", built, roots, error)) << error;
        world->Adopt(built, roots, world->activeScene());
        return roots;
    }
    // The store and the manager, as the title scene holds them; runs the first frame (sign-in asked).
    void BuildManagers() {
        Build(R"({"objects": [{"name": "ProgressionManager", "components": [{"type": "ProgressionManager"}]},
                              {"name": "AchievementManager", "components": [{"type": "AchievementManager"}]}]})");
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Tick(1.0f / 60);
    }

    AchievementManager* manager() const { return AchievementManager::Instance(); }
    std::shared_ptr<PlayerData> record() const {
        ProgressionManager* store = ProgressionManager::Instance();
        return store ? store->playerData : nullptr;
    }
    // The record in the save file now (wherever the data folder is).
    PlayerData savedRecord() const {
        std::ifstream in(SaveSystem::filePath(), std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), {});
        PlayerData out;
        std::string error;
        EXPECT_TRUE(PlayerData::FromJsonText(OpenSaveText(text), out, error)) << error;
        return out;
    }
    int saves() const {
        int n = 0;
        for (const auto& line : log.lines()) n += line.text.rfind("Datos guardados en : ", 0) == 0;
        return n;
    }
    template <class T>
    T* get(const char* path) {
        GameObject* o = world->FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<T>() : nullptr;
    }

    TypeRegistry registry;
    AssetStore assets;
    HeadlessScreen screen;
    std::unique_ptr<World> world;
    std::unique_ptr<ServiceAnswers> answers;
    std::unique_ptr<ScriptedAchievementService> service;
};

}  // namespace unseen::test
