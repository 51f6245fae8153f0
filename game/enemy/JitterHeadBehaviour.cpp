#include "game/enemy/JitterHeadBehaviour.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/enemy/EnemyAI.h"

namespace unseen {

void JitterHeadBehaviour::Reflect(TypeBuilder<JitterHeadBehaviour>& b) {
    b.field("enemyAI", &JitterHeadBehaviour::enemyAI)
        .field("characterAnimator", &JitterHeadBehaviour::characterAnimator)
        .field("angryChaseCountTime", &JitterHeadBehaviour::angryChaseCountTime)
        .field("animationBlendSpeed", &JitterHeadBehaviour::animationBlendSpeed)
        .state("onRadiusTime", &JitterHeadBehaviour::onRadiusTime)
        .state("animationTargetValue", &JitterHeadBehaviour::animationTargetValue)
        .state("jitterValue", &JitterHeadBehaviour::jitterValue)
        .state("onRadius", &JitterHeadBehaviour::onRadius)
        .state("angryChaseMode", &JitterHeadBehaviour::angryChaseMode);
}

void JitterHeadBehaviour::Update() {
    const float dt = world().time().deltaTime;
    if (onRadius && !angryChaseMode) onRadiusTime += dt;
    if (onRadiusTime >= angryChaseCountTime && !angryChaseMode) {
        angryChaseMode = true;
        if (EnemyAI* enemy = enemyAI.get()) {
            enemy->StopChase();
            enemy->StartAngryChase();
        }
    }
    SetJitterAnimationValue(dt);
}

void JitterHeadBehaviour::SetJitterAnimationValue(float deltaTime) {
    Animator* a = characterAnimator.get();
    if (angryChaseMode) {
        if (a) a->SetFloat("Jittering", 0);
        return;
    }
    jitterValue = LerpF(jitterValue, animationTargetValue, animationBlendSpeed * deltaTime);
    if (std::fabs(jitterValue) < 0.01f && !onRadius) jitterValue = 0;
    if (a) a->SetFloat("Jittering", jitterValue);
}

void JitterHeadBehaviour::leaveRadius() {
    onRadius = false;
    onRadiusTime = 0;
    animationTargetValue = 0;
}

void JitterHeadBehaviour::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player") || angryChaseMode) return;
    onRadius = true;
    animationTargetValue = 1;
}

void JitterHeadBehaviour::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("Player") || angryChaseMode) return;
    leaveRadius();
}

void JitterHeadBehaviour::OnDisable() { leaveRadius(); }

}  // namespace unseen
