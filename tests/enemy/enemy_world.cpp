/*
 * Sets up a headless World with the physics, navigation, animation, audio and timeline modules,
 * fills it with the enemy scene and steps it at a fixed 1/60 s. The constructor leaves the world
 * without a scene. Build turns the options into JSON, lets SceneBuilder make the objects, hands
 * them to the world and looks up the pointers the other helpers use, so it must run before them.
 * Time passes only in Frames; placing or turning the player just sets the transform, and the
 * modules react in later ticks.
 */
#include "tests/enemy/enemy_world.h"

#include <cmath>

#include "app/modules.h"
#include "engine/anim/anim_module.h"
#include "engine/audio/audio_module.h"
#include "engine/core/scene_builder.h"
#include "engine/nav/nav_module.h"
#include "engine/physics/physics_module.h"
#include "engine/timeline/timeline_module.h"
#include "tests/enemy/enemy_scene.h"

namespace unseen::test {


// Centred at 1.5 with a height of 3, the wall stands on the floor, whose top is at 0.
std::string WallAcross(float z) {
    return R"({"name": "Wall", "layer": 10, "position": [0, 1.5, )" + std::to_string(z) +
           R"(], "components": [{"type": "BoxCollider", "size": [6, 3, 0.3]}]})";
}

EnemyWorld::EnemyWorld() : assets(UNSEEN_TEST_CONTENT_DIR) {
    RegisterAllTypes(registry);
    config.headless = true;
    config.dataDir = data.path();
    world = std::make_unique<World>(registry, assets);
    world->time().fixedDeltaTime = kDt;
    modules = std::make_unique<ModuleContext>(*world, config);
    InstallPhysics(*modules);
    InstallNavigation(*modules);
    InstallAnim(*modules);
    InstallAudio(*modules);
    InstallTimeline(*modules);
}

EnemyWorld::~EnemyWorld() { ShutDown(modules, world); }

void EnemyWorld::Build(const Setup& s) {
    EnemySceneOptions options;
    options.player = s.player;
    options.playerYaw = s.playerYaw;
    options.enemy = s.enemy;
    options.enemyFields = s.enemyFields;
    options.extraObjects = s.extraObjects;
    const std::string scene = EnemySceneJson(options);
    SceneBuilder builder(*world);
    std::vector<std::unique_ptr<GameObject>> built;
    std::vector<GameObject*> roots;
    std::string error;
    // ASSERT_TRUE returns without a value on failure, so Build has to be a void function.
    ASSERT_TRUE(builder.BuildFromJson(Json::parse(scene), "enemy test scene", built, roots, error)) << error;
    world->Adopt(built, roots, world->activeScene());
    player = world->FindObject("Player");
    enemyObject = world->FindObject("Enemy");
    enemy = enemyObject->GetComponent<EnemyAI>();
    agent = enemyObject->GetComponent<NavMeshAgent>();
    jitter = world->FindByPath("Enemy/JitterRadius")->GetComponent<JitterHeadBehaviour>();
    Frames(2);  // starts done, contacts known
}

void EnemyWorld::Frames(int n) {
    for (int i = 0; i < n; ++i) world->Tick(kDt);
}

void EnemyWorld::PlacePlayer(Vec3 feet, float yaw) {
    player->transform().setPosition(feet);
    player->transform().setRotation(Quat::Euler(0, yaw, 0));
}

// Yaw 0 looks along +Z, hence x before z in atan2: an enemy 3 m to +X and 3 m to +Z gives 45
// degrees.
void EnemyWorld::LookAtEnemy() {
    Vec3 d = enemyPosition() - player->transform().position();
    PlacePlayer(player->transform().position(), std::atan2(d.x, d.z) * 180.0f / 3.14159265f);
}

void EnemyWorld::LookAway() {
    Vec3 d = enemyPosition() - player->transform().position();
    PlacePlayer(player->transform().position(), std::atan2(d.x, d.z) * 180.0f / 3.14159265f + 180.0f);
}

float EnemyWorld::distanceToPlayer() const { return Distance(enemyPosition(), player->transform().position()); }

}  // namespace unseen::test
