#pragma once
// A world with a navigation server (cache in a temp folder) and helpers for level pieces and agents.
// No physics server: the surface gathers the colliders' geometry without one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core_types.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_module.h"
#include "engine/nav/navigation_server.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {

// Flat box vertices and triangles for feeding the bake directly.
struct Triangles {
    std::vector<float> vertices;
    std::vector<int> triangles;
    // An axis-aligned box from `min` to `max`, faces outward.
    void AddBox(Vec3 min, Vec3 max);
};

class NavFixture : public ::testing::Test {
protected:
    NavFixture();
    ~NavFixture() override;

    static constexpr float kDt = 1.0f / 60.0f;

    BoxCollider* Box(const std::string& name, Vec3 center, Vec3 size);
    // A 20 x 20 m floor with its top at y = 0, centred on the origin.
    void Floor();
    // Floor plus a wall along z from -6 to 6 at x = 0, 2 m high: the way from -x to +x goes round it.
    void FloorWithWall();
    NavMeshSurface* Surface();
    NavMeshAgent* Agent(const std::string& name, Vec3 feet, float speed = 3.5f);

    void Tick(int frames = 1);
    // Ticks until `done` holds or `seconds` pass; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, float seconds);

    TempDir data_;
    TypeRegistry registry_;
    AssetStore assets_;
    std::unique_ptr<NavigationServer> server_;
    std::unique_ptr<World> world_;
};

}  // namespace unseen::test
