#pragma once
// A headless world with real physics, navigation, animation, audio and timelines holding the enemy scene of
// enemy_scene.h.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/platform/module_context.h"
#include "game/enemy/EnemyAI.h"
#include "game/enemy/JitterHeadBehaviour.h"
#include "tests/enemy/enemy_scene.h"
#include "tests/support/temp_dir.h"

namespace unseen::test {

class EnemyWorld : public ::testing::Test {
public:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr int kWallLayer = 10;

    EnemyWorld();
    ~EnemyWorld() override;

    using Setup = EnemySceneOptions;
    void Build(const Setup& setup);
    void Frames(int n);
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

    // Puts the stand-in player somewhere, looking along a yaw.
    void PlacePlayer(Vec3 feet, float yaw);
    void LookAtEnemy();
    void LookAway();
    Vec3 enemyPosition() const { return enemyObject->transform().position(); }
    float distanceToPlayer() const;

    TempDir data;
    TypeRegistry registry;
    AssetStore assets;
    AppConfig config;
    std::unique_ptr<World> world;
    std::unique_ptr<ModuleContext> modules;
    GameObject* player = nullptr;
    GameObject* enemyObject = nullptr;
    EnemyAI* enemy = nullptr;
    NavMeshAgent* agent = nullptr;
    JitterHeadBehaviour* jitter = nullptr;
};

// JSON text of a wall on the obstacle layer across the way at `z`.
std::string WallAcross(float z);

}  // namespace unseen::test
