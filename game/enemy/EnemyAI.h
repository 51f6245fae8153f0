#pragma once
// The stalker: steers its navigation agent toward the player, faster the farther away the player is,
// stops dead while the player looks at it (inside the player's view volume, with a clear line of
// sight and open eyes), runs regardless once angry, turns to face the player while it holds, drives
// its movement animation and switches the chase music. A running dialogue stops it and freezes its
// animation.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace unseen {

class Animator;
class AudioClip;
class AudioSource;
class NavMeshAgent;
class PhysicsWorld;

class EnemyAI : public Component {
public:
    float minSpeed = 6;                    // m/s: chase speed with the player at distance 0
    float maxSpeed = 20;                   // m/s: chase speed at speedModifierDistance and beyond
    float speedModifierDistance = 40;      // m over which the chase speed rises; greater than 0
    float angryChaseSpeed = 7;             // m/s
    float angryLookChaseMultiplier = 1.5f; // factor on angryChaseSpeed while inside the player's view
    float idleRotationSpeed = 0.5f;        // per second: interpolation factor toward the player while holding
    float animationBlendSpeed = 10;        // per second: how fast "Movement" follows its target
    std::shared_ptr<AudioClip> chaseMusic;
    std::shared_ptr<AudioClip> angryChaseMusic;
    Handle<GameObject> player;             // destination and reference point of every distance
    Handle<GameObject> cameraTransform;    // for the scene's authors; nothing reads it
    Handle<Animator> enemyAnimator;        // receives "Movement"; frozen during dialogue
    Vec3 enemyDetectionPositionOffset{};   // m: added to the enemy's position when turning toward the player
    LayerMask obstacleLayer;               // layers whose colliders hide the enemy from the player
    bool onDialogue = false;               // runtime; nothing reads it

    static void Reflect(TypeBuilder<EnemyAI>& b);

    void StartChase() { chasing = true; }
    void StopChase() { chasing = false; }
    void StartAngryChase();
    void StopAngryChase();
    void EnableChaseMusic();
    void DisableChaseMusic();
    void SetClosedEyes(bool closedState) { eyesClosed = closedState; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Working state, for inspection and tests.
    bool isChasing() const { return chasing; }
    bool isAngryChasing() const { return angryChasing; }
    bool inPlayerView() const { return isOnPlayerFoV; }
    bool eyesAreClosed() const { return eyesClosed; }
    float targetMovement() const { return _targetMovement; }
    float movementValue() const { return currentMovementValue; }

private:
    void SetSpeed(bool dialogueActive);
    bool IsObstructedByWall();
    void RotateTowardsPlayer(float deltaTime);
    void SetEnemyAnimatorMovement(float targetMovement, bool dialogueActive, float deltaTime);
    void SwitchMusic(const std::shared_ptr<AudioClip>& clip);

    Handle<AudioSource> audioSource;
    bool isOnPlayerFoV = false;
    Handle<NavMeshAgent> enemyAgent;
    Handle<Animator> animator;
    bool eyesClosed = false;
    bool chasing = false;
    bool angryChasing = false;
    float _targetMovement = 0;
    float currentMovementValue = 0;

    PhysicsWorld* physics_ = nullptr;
    bool missingReported_ = false;
};

}  // namespace unseen
