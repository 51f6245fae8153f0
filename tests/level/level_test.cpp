// The game's level as it ships: it loads with every module installed and says nothing but
// information, every mesh and texture it names reads, and its navigation mesh joins the player's
// start to every place the story sends the player.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/modules.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_server.h"
#include "engine/platform/module_context.h"
#include "engine/render/mesh_data.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

class LevelScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        shared() = std::make_unique<Loaded>();
    }
    static void TearDownTestSuite() { shared().reset(); }

    struct Loaded {
        TempDir data;
        TypeRegistry registry;
        AssetStore assets{UNSEEN_TEST_CONTENT_DIR};
        std::unique_ptr<World> world;
        std::unique_ptr<ModuleContext> modules;
        std::vector<LogLine> lines;
        bool loaded = false;
        Loaded() {
            LogCapture capture;
            RegisterAllTypes(registry);
            AppConfig config;
            config.headless = true;
            config.dataDir = config.configDir = data.path();
            config.contentDir = UNSEEN_TEST_CONTENT_DIR;
            world = std::make_unique<World>(registry, assets);
            world->time().fixedDeltaTime = 1.0f / 60.0f;
            modules = std::make_unique<ModuleContext>(*world, config);
            std::string error;
            if (!world->sceneList().LoadFromFile(assets.fullPath("scenes/index.json"), error)) return;
            InstallModules(*modules);
            loaded = world->LoadSceneNow("level", &error);
            for (int i = 0; i < 30; ++i) world->Tick(1.0f / 60.0f);
            lines = capture.lines();
        }
        ~Loaded() { ShutDown(modules, world); }
    };
    static std::unique_ptr<Loaded>& shared() {
        static std::unique_ptr<Loaded> s;
        return s;
    }
    World& world() { return *shared()->world; }
    Vec3 spot(const std::string& name) {
        GameObject* o = world().FindByPath("Level/Spots/" + name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->transform().position() : Vec3{};
    }
};

TEST_F(LevelScene, LoadsAndRunsWithoutWarningsOrErrors) {
    ASSERT_TRUE(shared()->loaded);
    for (const LogLine& line : shared()->lines)
        EXPECT_EQ(line.level, LogLevel::Info) << LogLevelName(line.level) << ": " << line.text;
    ASSERT_NE(world().FindWithTag("Player"), nullptr);
    Vec3 start = spot("PlayerStart");
    Vec3 player = world().FindWithTag("Player")->transform().position();
    EXPECT_LT(std::hypot(player.x - start.x, player.z - start.z), 0.2f) << "the player starts at Spots/PlayerStart";
}

TEST_F(LevelScene, EveryMeshAndTextureItNamesReads) {
    ASSERT_TRUE(shared()->loaded);
    int meshes = 0;
    for (MeshRenderer* r : world().FindObjectsOfType<MeshRenderer>(true)) {
        std::string error;
        if (!IsPrimitiveMeshName(r->mesh)) {
            ++meshes;
            EXPECT_TRUE(MeshAsset::Load(shared()->assets.fullPath(r->mesh), error)) << r->gameObject().path() << ": " << error;
        }
        if (r->albedoTexture)
            EXPECT_TRUE(Texture::Load(shared()->assets.fullPath(r->albedoTexture->path()), error))
                << r->gameObject().path() << ": " << error;
    }
    EXPECT_GT(meshes, 100) << "the level is built of generated meshes";
}

struct Place {
    const char* spot;
    const char* where;
};

// Every room, the upper floor, the yard and each outbuilding.
const Place kPlaces[] = {
    {"HallFoot", "the hall"},           {"AtLivingRoom", "the living room"},   {"AtStudy", "the study"},
    {"AtDiningRoom", "the dining room"},  {"AtKitchen", "the kitchen"},          {"StairsTop", "the top of the stairs"},
    {"UpperLanding", "the upper landing"}, {"AtChildRoom", "the child's room"}, {"AtMasterBedroom", "the master bedroom"},
    {"AtGuestRoom", "the guest room"},    {"AtAtticRoom", "the attic room"},     {"BackPorch", "the back yard"},
    {"AtWell", "the well"},               {"Orchard", "the orchard"},          {"EastYard", "the east yard"},
    {"Neighbour", "the neighbour's fence"}, {"ShedInside", "inside the shed"}, {"BarnInside", "inside the barn"},
    {"Caretaker", "the caretaker in the barn"}, {"GreenhouseInside", "inside the greenhouse"}, {"Road", "the lane"},
};

TEST_F(LevelScene, NavigationMeshJoinsTheStartToEveryPlace) {
    ASSERT_TRUE(shared()->loaded);
    auto* nav = world().services().Get<NavigationServer>();
    ASSERT_TRUE(nav && nav->hasNavMesh());
    Vec3 start = spot("PlayerStart");
    for (const Place& p : kPlaces) {
        Vec3 goal = spot(p.spot);
        NavMeshPath path;
        ASSERT_TRUE(nav->CalculatePath(start, goal, path)) << p.where;
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << p.where;
        Vec3 end = path.corners.back();
        EXPECT_LT(std::hypot(end.x - goal.x, end.z - goal.z), 0.3f) << p.where << " is off the walkable area; the path ends at " << end.x << ", " << end.z;
        EXPECT_LT(std::fabs(end.y - goal.y), 0.5f) << p.where << " is on another floor than its path ends";
    }
}

TEST_F(LevelScene, ClosedDoorsBlockThePlayerButNotThePath) {
    ASSERT_TRUE(shared()->loaded);
    for (const char* door : {"Level/House/Doors/AtticDoor", "Level/Shed/Doors/ShedDoor", "Level/Yard/FrontGate"}) {
        GameObject* closed = world().FindByPath(std::string(door) + "/Closed");
        GameObject* open = world().FindByPath(std::string(door) + "/Open");
        ASSERT_TRUE(closed && open) << door;
        EXPECT_TRUE(closed->activeSelf()) << door;
        EXPECT_FALSE(open->activeSelf()) << door;
    }
    for (const char* door : {"Level/House/Doors/FrontDoor", "Level/House/Doors/BackDoor"}) {
        GameObject* closed = world().FindByPath(std::string(door) + "/Closed");
        ASSERT_NE(closed, nullptr) << door;
        EXPECT_FALSE(closed->activeSelf()) << door << " stands open at the start";
    }
}

}  // namespace
}  // namespace unseen::test
