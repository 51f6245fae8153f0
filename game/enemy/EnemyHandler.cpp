#include "game/enemy/EnemyHandler.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/enemy/EnemyAI.h"

namespace unseen {

void EnemyHandler::Reflect(TypeBuilder<EnemyHandler>& b) {
    b.field("enemy", &EnemyHandler::enemy)
        .field("disappearingParticles", &EnemyHandler::disappearingParticles)
        .field("enemyPositions", &EnemyHandler::enemyPositions)
        .method("EnableEnemy", &EnemyHandler::EnableEnemy)
        .method("DisableEnemy", &EnemyHandler::DisableEnemy)
        .method("MoveEnemy", &EnemyHandler::MoveEnemy)
        .method("StartChase", &EnemyHandler::StartChase)
        .method("StopChase", &EnemyHandler::StopChase)
        .method("StartAngryChase", &EnemyHandler::StartAngryChase)
        .method("StopAngryChase", &EnemyHandler::StopAngryChase)
        .method("EnableChaseMusic", &EnemyHandler::EnableChaseMusic)
        .method("DisableChaseMusic", &EnemyHandler::DisableChaseMusic);
}

EnemyAI* EnemyHandler::enemyFor(const char* operation) {
    EnemyAI* e = enemy.get();
    if (!e) Log::Warning("EnemyHandler on '" + gameObject().path() + "': " + operation + " has no enemy to act on");
    return e;
}

void EnemyHandler::InstantiateParticle() {
    if (disappearingParticles.empty()) return;
    const Transform& t = enemy->transform();
    world().Instantiate(disappearingParticles, t.position(), t.rotation());
}

void EnemyHandler::EnableEnemy() {
    if (EnemyAI* e = enemyFor("EnableEnemy")) e->gameObject().SetActive(true);
}

void EnemyHandler::DisableEnemy() {
    EnemyAI* e = enemyFor("DisableEnemy");
    if (!e) return;
    InstantiateParticle();
    e->gameObject().SetActive(false);
}

void EnemyHandler::MoveEnemy(int positionIndex) {
    EnemyAI* e = enemyFor("MoveEnemy");
    if (!e) return;
    const std::string where = "EnemyHandler on '" + gameObject().path() + "' in scene '" +
                              (gameObject().scene() ? gameObject().scene()->name() : std::string()) + "'";
    if (positionIndex < 0 || positionIndex >= static_cast<int>(enemyPositions.size())) {
        Log::Warning(where + ": MoveEnemy(" + std::to_string(positionIndex) + ") is outside enemyPositions (" +
                     std::to_string(enemyPositions.size()) + " entries); the enemy stays where it is");
        return;
    }
    GameObject* spot = enemyPositions[positionIndex].transform.get();
    if (!spot) {
        Log::Warning(where + ": enemyPositions[" + std::to_string(positionIndex) +
                     "] has no transform; the enemy stays where it is");
        return;
    }
    InstantiateParticle();
    // The position changes only while the object is inactive: the agent leaves the crowd here and
    // joins it again at the new spot.
    e->gameObject().SetActive(false);
    e->transform().setPosition(spot->transform().position());
    e->gameObject().SetActive(true);
}

void EnemyHandler::StartChase() {
    if (EnemyAI* e = enemyFor("StartChase")) e->StartChase();
}
void EnemyHandler::StopChase() {
    if (EnemyAI* e = enemyFor("StopChase")) e->StopChase();
}
void EnemyHandler::StartAngryChase() {
    if (EnemyAI* e = enemyFor("StartAngryChase")) e->StartAngryChase();
}
void EnemyHandler::StopAngryChase() {
    if (EnemyAI* e = enemyFor("StopAngryChase")) e->StopAngryChase();
}
void EnemyHandler::EnableChaseMusic() {
    if (EnemyAI* e = enemyFor("EnableChaseMusic")) e->EnableChaseMusic();
}
void EnemyHandler::DisableChaseMusic() {
    if (EnemyAI* e = enemyFor("DisableChaseMusic")) e->DisableChaseMusic();
}

}  // namespace unseen
