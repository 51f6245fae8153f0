#pragma once
// Removes its own object once `lifetime` seconds of game time have passed: one-off effects (the
// enemy's disappearance) that nothing else cleans up.
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace unseen {

class EffectLifetime : public Component {
public:
    float lifetime = 1;  // seconds of scaled time; the length of the effect's animation

    static void Reflect(TypeBuilder<EffectLifetime>& b);

    void Update() override;

private:
    float _age = 0;
};

}  // namespace unseen
