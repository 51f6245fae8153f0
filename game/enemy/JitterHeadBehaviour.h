#pragma once
// The head twitches while the player stands within the trigger volume on this object; a player who
// stays there for angryChaseCountTime without a break enrages the enemy, once for the scene's life.
#include "engine/core/component.h"
#include "engine/core/reflection.h"

namespace unseen {

class Animator;
class EnemyAI;

class JitterHeadBehaviour : public Component {
public:
    Handle<EnemyAI> enemyAI;
    Handle<Animator> characterAnimator;  // receives "Jittering"
    float angryChaseCountTime = 5;       // seconds inside the volume, without a break, before the angry chase
    float animationBlendSpeed = 5;       // per second: how fast the jitter follows its target

    static void Reflect(TypeBuilder<JitterHeadBehaviour>& b);

    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Working state, for inspection and tests.
    float timeOnRadius() const { return onRadiusTime; }
    float jitter() const { return jitterValue; }
    bool playerOnRadius() const { return onRadius; }
    bool escalated() const { return angryChaseMode; }

private:
    void SetJitterAnimationValue(float deltaTime);
    void leaveRadius();

    float onRadiusTime = 0;
    float animationTargetValue = 0;
    float jitterValue = 0;
    bool onRadius = false;
    bool angryChaseMode = false;
};

}  // namespace unseen
