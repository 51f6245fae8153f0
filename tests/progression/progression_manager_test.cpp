/*
 * Takes the progression store through a first run, a later run, a duplicate, a damaged file and a
 * folder that cannot be written, checking its record, its log lines and the save file. A test
 * prepares the folder, makes a world and calls AddStore; the store reads the disk while it is
 * being added, so the file must be ready by then and no frame is needed. The instance, the file
 * path and the first-run check are process-wide, so a second world inside one test still counts as
 * the same process. Save files are made and opened with the tests' own codec.
 */
#include <filesystem>
#include <memory>

#include "engine/core/scene_builder.h"
#include "engine/core/world.h"
#include "game/progression/progression_types.h"
#include "tests/progression/progression_fixture.h"

namespace unseen::test {
namespace {

// One world per "scene session"; a new world after ResetForTests stands for a new process.
class ProgressionManagerTest : public ProgressionTest {
protected:
    ProgressionManagerTest() { RegisterProgressionTypes(registry); }

    std::unique_ptr<World> NewWorld() { return std::make_unique<World>(registry, assets); }

    // Builds a scene holding one store on an object named `name`, as a scene file would.
    ProgressionManager* AddStore(World& world, const std::string& name) {
        // The name is pasted into the JSON as it is, so it must not contain quotes or backslashes.
        Json doc = Json::parse(R"({"objects": [{"name": ")" + name + R"(", "components": [{"type": "ProgressionManager"}]}]})");
        SceneBuilder builder(world);
        std::vector<std::unique_ptr<GameObject>> built;
        std::vector<GameObject*> roots;
        std::string error;
        EXPECT_TRUE(builder.BuildFromJson(doc, "title.json", built, roots, error)) << error;
        world.Adopt(built, roots, world.activeScene());
        // The world owns the objects after Adopt; the returned pointer is good only as long as the
        // world and the store's object exist.
        return roots.empty() ? nullptr : roots[0]->GetComponent<ProgressionManager>();
    }

    TypeRegistry registry;
    AssetStore assets;
};

TEST_F(ProgressionManagerTest, FirstRunWritesLogsAndLoadsTheDefaultRecordInOrder) {
    auto world = NewWorld();
    ProgressionManager* store = AddStore(*world, "Progression");
    ASSERT_TRUE(store);
    EXPECT_EQ(ProgressionManager::Instance(), store);
    ASSERT_TRUE(store->playerData);
    EXPECT_EQ(*store->playerData, PlayerData());
    // Comparing the whole list fixes the order as well as the wording: the file is saved, the
    // creation is reported, then the record is loaded back.
    EXPECT_EQ(log.texts(LogLevel::Info), (std::vector<std::string>{"Datos guardados en : " + savePath(),
                                                                     "First save data created",
                                                                     std::string("Los datos cargados son: ") + kFreshJson}));
    EXPECT_EQ(log.count(LogLevel::Error), 0);
    // The deciphered text must match character for character, so key order and indentation count
    // too.
    EXPECT_EQ(OpenSaveText(saveText()), kFreshJson);
    const auto& kept = world->persistentRoots();
    EXPECT_NE(std::find(kept.begin(), kept.end(), &store->gameObject()), kept.end()) << "kept across scene loads";
}

TEST_F(ProgressionManagerTest, ALaterRunOnlyLoadsTheExistingFile) {
    PlayerData saved;
    saved.gameAchievements["EndingC"] = true;
    // The file names a single key, while the expected record starts from the defaults: the eight
    // other achievements and the remaining fields are filled in on loading. The log line below
    // shows the file's text as stored, not the completed record.
    writeSave(MakeSaveText(R"({"gameAchievements": {"EndingC": true}})"));
    auto world = NewWorld();
    ProgressionManager* store = AddStore(*world, "Progression");
    ASSERT_TRUE(store && store->playerData);
    EXPECT_EQ(*store->playerData, saved);
    EXPECT_EQ(log.texts(LogLevel::Info),
              std::vector<std::string>{R"(Los datos cargados son: {"gameAchievements": {"EndingC": true}})"});
}

TEST_F(ProgressionManagerTest, ASecondStoreRemovesItsOwnObjectAndReadsNothing) {
    auto world = NewWorld();
    ProgressionManager* first = AddStore(*world, "Progression");
    ASSERT_TRUE(first && first->playerData);
    // Holding the pointer lets the test tell the same record object from an equal one loaded anew.
    std::shared_ptr<PlayerData> record = first->playerData;
    // Whatever is on disk now must not be looked at again in this process.
    writeSave("damaged");
    log.clear();

    ProgressionManager* second = AddStore(*world, "Progression (later scene)");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->playerData, nullptr);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
    // The duplicate's object stays until this flush, which is why second can be inspected above
    // but not below.
    world->FlushDestroyed();
    EXPECT_EQ(world->FindByPath("Progression (later scene)"), nullptr);
    EXPECT_EQ(ProgressionManager::Instance(), first);
    EXPECT_EQ(first->playerData, record);
    EXPECT_EQ(saveText(), "damaged");
}

TEST_F(ProgressionManagerTest, ADamagedFileLeavesTheStoreWithoutARecordAndIsNotReplaced) {
    writeSave("not a save file");
    auto world = NewWorld();
    ProgressionManager* store = AddStore(*world, "Progression");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->playerData, nullptr);
    // A store without a record is still the instance, so other code has to expect a null
    // playerData.
    EXPECT_EQ(ProgressionManager::Instance(), store);
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Error al cargar datos: "));
    EXPECT_FALSE(log.contains("First save data created"));
    EXPECT_EQ(saveText(), "not a save file");
}

TEST_F(ProgressionManagerTest, AFailedFirstSaveStopsCreationAndTheCheckRunsAgain) {
    // A plain file where the data folder should be: nothing can be written under it.
    dir.write("blocked", "");
    UseDataFolder(dir.file("blocked"));
    {
        // The inner scope ends the first store before the second one is created. Nothing is reset
        // in between, so the second store meets whatever the failed attempt left in the
        // process-wide state.
        auto world = NewWorld();
        ProgressionManager* store = AddStore(*world, "Progression");
        ASSERT_TRUE(store);
        EXPECT_EQ(store->playerData, nullptr);
        EXPECT_EQ(log.count(LogLevel::Error), 1);
        EXPECT_FALSE(log.contains("First save data created"));
        // The load is skipped as well once the first save has failed.
        EXPECT_FALSE(log.contains("Los datos cargados son: "));
    }
    // Same process, the folder usable again: the store created next still runs the first-run step.
    std::filesystem::remove(dir.file("blocked"));
    std::filesystem::create_directory(dir.file("blocked"));
    log.clear();
    auto world = NewWorld();
    ProgressionManager* store = AddStore(*world, "Progression");
    ASSERT_TRUE(store && store->playerData);
    EXPECT_TRUE(log.contains(LogLevel::Info, "First save data created"));
    EXPECT_TRUE(std::filesystem::exists(dir.file("blocked/playerData.dat")));
}

TEST_F(ProgressionManagerTest, AFileDeletedWhileRunningIsWrittenFromMemoryAtTheNextSave) {
    auto world = NewWorld();
    ProgressionManager* store = AddStore(*world, "Progression");
    ASSERT_TRUE(store && store->playerData);
    std::filesystem::remove(savePath());
    // The first-run step has run in this process: a store created now does not rewrite the file.
    world.reset();
    // The process-wide state is not reset here, so this world belongs to the same process and the
    // first-run step counts as done.
    world = NewWorld();
    store = AddStore(*world, "Progression");
    EXPECT_FALSE(std::filesystem::exists(savePath()));
    // With the file gone and no new one written, there is nothing to load and the record stays
    // null.
    EXPECT_EQ(store->playerData, nullptr);

    PlayerData inMemory;
    inMemory.gameAchievements["Eight"] = true;
    // Save takes the record it is given and needs neither a store nor an existing file, so it
    // brings the deleted file back.
    ASSERT_TRUE(SaveSystem::Save(inMemory));
    auto loaded = SaveSystem::Load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, inMemory);
}

TEST_F(ProgressionManagerTest, DumpShowsTheRecord) {
    auto world = NewWorld();
    AddStore(*world, "Progression");
    std::string dump = world->Dump().dump();
    // The searched text has no spaces because this dump is compact, unlike the indented save file;
    // EndingA comes first, as in the record.
    EXPECT_NE(dump.find(R"("playerData":{"gameAchievements":{"EndingA":false)"), std::string::npos) << dump;
}

}  // namespace
}  // namespace unseen::test
