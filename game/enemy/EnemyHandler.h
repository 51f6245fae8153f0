#pragma once
// What scene events and timeline signals reach the enemy through: show it, hide it in a puff, move it
// to one of the scene's spots, and forward the chase commands.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "game/enemy/EnemyPosition.h"

namespace unseen {

class EnemyAI;

class EnemyHandler : public Component {
public:
    Handle<EnemyAI> enemy;
    std::string disappearingParticles;         // template created where the enemy vanishes; empty: none
    std::vector<EnemyPosition> enemyPositions; // addressed from 0 by MoveEnemy

    static void Reflect(TypeBuilder<EnemyHandler>& b);

    void EnableEnemy();
    void DisableEnemy();
    // Out of range, or a spot without an object: one warning, and the enemy stays as it is.
    void MoveEnemy(int positionIndex);
    void StartChase();
    void StopChase();
    void StartAngryChase();
    void StopAngryChase();
    void EnableChaseMusic();
    void DisableChaseMusic();

private:
    void InstantiateParticle();
    // The enemy, or null after one warning naming the operation.
    EnemyAI* enemyFor(const char* operation);
};

}  // namespace unseen
