/*
 * Adds up scaled frame time and asks the world to destroy the owning object when the total reaches
 * the lifetime.
 */
#include "game/enemy/EffectLifetime.h"

#include "engine/core/world.h"

namespace unseen {

void EffectLifetime::Reflect(TypeBuilder<EffectLifetime>& b) {
    b.field("lifetime", &EffectLifetime::lifetime).state("_age", &EffectLifetime::_age);
}

void EffectLifetime::Update() {
    _age += world().time().deltaTime;
    // The destroyRequested test avoids asking twice.
    if (_age >= lifetime && !gameObject().destroyRequested()) world().Destroy(&gameObject());
}

}  // namespace unseen
