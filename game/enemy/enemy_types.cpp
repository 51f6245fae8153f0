#include "game/enemy/enemy_types.h"

#include "game/enemy/BlinkManager.h"
#include "game/enemy/DynamicMultiAimConstraintWeight.h"
#include "game/enemy/EffectLifetime.h"
#include "game/enemy/EnemyAI.h"
#include "game/enemy/EnemyFootsteps.h"
#include "game/enemy/EnemyHandler.h"
#include "game/enemy/EnemyPosition.h"
#include "game/enemy/JitterHeadBehaviour.h"

namespace unseen {

void RegisterEnemyTypes(TypeRegistry& registry) {
    registry.Record<EnemyPosition>("EnemyPosition");
    registry.Component<EnemyAI>("EnemyAI");
    registry.Component<EnemyFootsteps>("EnemyFootsteps");
    registry.Component<EnemyHandler>("EnemyHandler");
    registry.Component<JitterHeadBehaviour>("JitterHeadBehaviour");
    registry.Component<BlinkManager>("BlinkManager");
    registry.Component<DynamicMultiAimConstraintWeight>("DynamicMultiAimConstraintWeight");
    registry.Component<EffectLifetime>("EffectLifetime");
}

}  // namespace unseen
