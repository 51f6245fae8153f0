// A navigable scene file: the surface's fields, the bake at scene start and the cache on reload.
#include <gtest/gtest.h>

#include "engine/core/core_types.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_module.h"
#include "engine/nav/navigation_server.h"
#include "engine/physics/physics_module.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {
namespace {

// The crate is 1 m high, well over the 0.3 m climb, so it is an obstacle rather than a step. The
// floor's top is at y = 0, which puts the enemy at x = -6 right on walkable ground.
const char* kScene = R"({"objects": [
  {"name": "Navigation", "components": [{"type": "NavMeshSurface", "agentRadius": 0.4, "agentMaxClimb": 0.3,
                                         "cellSize": 0.15}]},
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"name": "Crate", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]},
  {"name": "Enemy", "position": [-6, 0, 0],
   "components": [{"type": "NavMeshAgent", "speed": 6, "stoppingDistance": 1.5, "angularSpeed": 360}]}
]})";

class NavScene : public ::testing::Test {
protected:
    // `assets_` is built from the path of `content_`, so `content_` has to stay declared before
    // it. The scene file is written before a load asks for it, and the cache lives in a second
    // folder apart from the content.
    NavScene() : assets_(content_.path()) {
        content_.write("scenes/level.json", kScene);
        RegisterCoreTypes(registry_);
        RegisterPhysicsTypes(registry_);
        RegisterNavTypes(registry_);
        world_ = std::make_unique<World>(registry_, assets_);
        world_->sceneList().Add({"level", "scenes/level.json"});
        server_ = std::make_unique<NavigationServer>(data_.file("navcache"));
        world_->services().Set<NavigationServer>(server_.get());
        world_->AddSystem(FramePhase::AfterUpdate, server_.get());
    }
    ~NavScene() override {
        world_.reset();
        server_.reset();
    }
    // Looked up again on each call, because a load creates the scene's components anew and a
    // pointer from before it may be dead.
    NavMeshSurface* surface() { return world_->FindFirstObjectOfType<NavMeshSurface>(); }

    TempDir content_;
    TempDir data_;
    TypeRegistry registry_;
    AssetStore assets_;
    std::unique_ptr<NavigationServer> server_;
    std::unique_ptr<World> world_;
};

TEST_F(NavScene, BakesAtSceneStartAndReadsTheCacheOnTheNextLoad) {
    ASSERT_TRUE(world_->LoadSceneNow("level"));
    NavMeshSurface* first = surface();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->settings().agentRadius, 0.4f);
    EXPECT_FLOAT_EQ(first->settings().cellSize, 0.15f);
    EXPECT_TRUE(first->built());
    // The cache folder is new for this test, so the first load has nothing to read and must bake.
    EXPECT_FALSE(first->loadedFromCache());
    auto* agent = world_->FindFirstObjectOfType<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 1.5f);

    // The crate's top is 1 m up: no mesh there, only round it.
    Vec3 out;
    // The search reaches 0.3 m, too short to find the floor 1 m below, so a hit could only come
    // from mesh on the crate.
    EXPECT_FALSE(server_->SamplePosition({0, 1, 0}, 0.3f, out));

    LogCapture log;
    ASSERT_TRUE(world_->LoadSceneNow("level"));
    EXPECT_TRUE(surface()->built());
    EXPECT_TRUE(surface()->loadedFromCache());
    EXPECT_TRUE(log.contains(LogLevel::Info, "Navigation mesh for 'level': read from"));
    EXPECT_TRUE(world_->FindFirstObjectOfType<NavMeshAgent>()->isOnNavMesh());
}

TEST_F(NavScene, DumpShowsWorkingFields) {
    ASSERT_TRUE(world_->LoadSceneNow("level"));
    std::string dump = world_->Dump().dump();
    // The quotes are part of the search text, so a longer name that merely contains one of these
    // does not count.
    for (const char* field : {"\"_agentIndex\"", "\"_remainingDistance\"", "\"_geometryKey\"", "\"_polygonCount\""})
        EXPECT_NE(dump.find(field), std::string::npos) << field;
}

}  // namespace
}  // namespace unseen::test
