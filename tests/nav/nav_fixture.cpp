/*
 * Builds box geometry for direct bakes and a small world in which navigation runs with a real
 * server. The constructor registers the types before it makes the world, then hands the world a
 * plain pointer to the server, which the fixture goes on owning. Level pieces have to exist before
 * the surface is added, because tests query the mesh straight after that call, with no tick
 * between.
 */
#include "tests/nav/nav_fixture.h"

namespace unseen::test {

void Triangles::AddBox(Vec3 a, Vec3 b) {
    // Indices count whole vertices, so a second box starts at 8 and does not reuse the first one's
    // corners.
    int base = static_cast<int>(vertices.size() / 3);
    for (int i = 0; i < 8; ++i) {
        vertices.push_back(i & 1 ? b.x : a.x);
        vertices.push_back(i & 2 ? b.y : a.y);
        vertices.push_back(i & 4 ? b.z : a.z);
    }
    // Corner i has x from bit 0, y from bit 1, z from bit 2. Each face counter-clockwise from outside
    // in Recast's sense: cross(v1 - v0, v2 - v0) points out.
    const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        // A quad is split along its first diagonal: 2, 6, 7, 3 becomes 2, 6, 7 and 2, 7, 3, which
        // keeps the winding.
        for (int t : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + f[t]);
    }
}

NavFixture::NavFixture() {
    RegisterCoreTypes(registry_);
    RegisterPhysicsTypes(registry_);
    RegisterNavTypes(registry_);
    world_ = std::make_unique<World>(registry_, assets_);
    world_->time().fixedDeltaTime = kDt;
    server_ = std::make_unique<NavigationServer>(data_.file("navcache"));
    world_->services().Set<NavigationServer>(server_.get());
    world_->AddSystem(FramePhase::AfterUpdate, server_.get());
}

NavFixture::~NavFixture() {
    world_.reset();  // agents leave the crowd before the server goes
    server_.reset();
}

BoxCollider* NavFixture::Box(const std::string& name, Vec3 center, Vec3 size) {
    GameObject* o = world_->CreateObject(name);
    o->transform().setPosition(center);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    return box;
}

void NavFixture::Floor() { Box("Floor", {0, -0.5f, 0}, {20, 1, 20}); }

void NavFixture::FloorWithWall() {
    Floor();
    Box("Wall", {0, 1, 0}, {1, 2, 12});
}

NavMeshSurface* NavFixture::Surface() { return world_->CreateObject("Navigation")->AddComponent<NavMeshSurface>(); }

NavMeshAgent* NavFixture::Agent(const std::string& name, Vec3 feet, float speed) {
    GameObject* o = world_->CreateObject(name);
    o->transform().setPosition(feet);
    auto* agent = o->AddComponent<NavMeshAgent>();
    agent->speed = speed;
    return agent;
}

void NavFixture::Tick(int frames) {
    for (int i = 0; i < frames; ++i) world_->Tick(kDt);
}

bool NavFixture::RunUntil(const std::function<bool()>& done, float seconds) {
    // The tick count is cut to a whole number: 0.01 s is 0.6 of a frame, so no tick runs, `done`
    // is not asked and the result is false.
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
        Tick();
        if (done()) return true;
    }
    return false;
}

}  // namespace unseen::test
