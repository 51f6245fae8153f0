#include "tests/enemy/enemy_world.h"

#include <cmath>

#include "app/modules.h"
#include "engine/anim/anim_module.h"
#include "engine/audio/audio_module.h"
#include "engine/core/scene_builder.h"
#include "engine/nav/nav_module.h"
#include "engine/physics/physics_module.h"

namespace unseen::test {

namespace {

std::string Vec(Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// The camera's view: 65 degrees high at 16:9, from 0.1 m to 25 m ahead of the eye.
std::string FrustumVertices() {
    const float th = std::tan(65.0f * 0.5f * 3.14159265f / 180.0f), tw = th * 16.0f / 9.0f;
    std::string out = "[";
    for (float z : {0.1f, 25.0f})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) out += (out.size() > 1 ? ", " : "") + Vec({sx * tw * z, sy * th * z, z});
    return out + "]";
}

}  // namespace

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
}

EnemyWorld::~EnemyWorld() { ShutDown(modules, world); }

void EnemyWorld::Build(const Setup& s) {
    std::string extra = s.extraObjects.empty() ? "" : ", " + s.extraObjects;
    std::string fields = s.enemyFields.empty() ? "" : ", " + s.enemyFields;
    std::string scene = R"({"objects": [
      {"name": "Layers", "components": [{"type": "SetPhysicsLayersMatrix"}]},
      {"name": "Navigation", "components": [{"type": "NavMeshSurface", "agentRadius": 0.35, "cellSize": 0.3}]},
      {"name": "Floor", "position": [0, -0.5, 40], "components": [{"type": "BoxCollider", "size": [12, 1, 130]}]},
      {"name": "Player", "tag": "Player", "layer": 8, "position": )" + Vec(s.player) + R"(, "rotation": [0, )" +
                        std::to_string(s.playerYaw) + R"(, 0], "components": [
        {"type": "CharacterController", "height": 1.8, "radius": 0.4, "center": [0, 0.9, 0]}],
       "children": [{"name": "CameraTarget", "position": [0, 1.6, 0], "children": [
         {"name": "PlayerFoV", "tag": "PlayerFoV", "layer": 2, "components": [
           {"type": "MeshCollider", "isTrigger": true, "convex": true, "vertices": )" + FrustumVertices() + R"(}]}]}]},
      {"name": "Enemy", "tag": "Enemy", "layer": 9, "position": )" + Vec(s.enemy) + R"(, "rotation": [0, 180, 0], "components": [
        {"type": "CapsuleCollider", "isTrigger": true, "radius": 0.4, "height": 2.4, "center": [0, 1.2, 0]},
        {"type": "NavMeshAgent", "speed": 6, "angularSpeed": 720, "acceleration": 60, "radius": 0.35, "height": 2.4,
         "updateRotation": false},
        {"type": "Animator", "controller": "animations/enemy.controller.json"},
        {"type": "AudioSource", "playOnAwake": false, "loop": true},
        {"type": "EnemyAI", "player": "Player", "enemyAnimator": "Enemy", "obstacleLayer": [10],
         "chaseMusic": "sounds/chase.ogg", "angryChaseMusic": "sounds/chase_angry.ogg")" + fields + R"(}],
       "children": [
         {"name": "JitterRadius", "layer": 2, "components": [
           {"type": "SphereCollider", "isTrigger": true, "radius": 3, "center": [0, 1.2, 0]},
           {"type": "JitterHeadBehaviour", "enemyAI": "Enemy", "characterAnimator": "Enemy"}]},
         {"name": "Body", "children": [{"name": "Head", "position": [0, 2.2, 0]}, {"name": "ArmL"}, {"name": "ArmR"},
                                       {"name": "LegL"}, {"name": "LegR"}]}]})" +
                        extra + "]}";
    SceneBuilder builder(*world);
    std::vector<std::unique_ptr<GameObject>> built;
    std::vector<GameObject*> roots;
    std::string error;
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
