/*
 * Steers an enemy that walks toward the player while chasing, stops and turns to face them when
 * seen, and keeps coming regardless of being seen during an angry chase. Trigger events and
 * reflected methods set flags; Update reads those flags each frame, picks one behaviour, and
 * passes a movement target to the animation blend. Awake must run before the rest because it looks
 * up the agent, animator, audio source and physics that the other methods use. An active dialogue
 * sets the agent's speed to 0 in either chase and freezes the animation.
 */
#include "game/enemy/EnemyAI.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/dialogue/dialogue_runtime.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace unseen {

namespace {

constexpr float kChaseMovement = 0.8f;
constexpr float kAngryMovement = 1.0f;
constexpr float kMovementSnap = 0.01f;  // below this the walk settles exactly on idle

}  // namespace

// Fields are the settings and references; state entries are values that change while running. The
// names registered here are strings, so renaming a member does not rename its entry.
void EnemyAI::Reflect(TypeBuilder<EnemyAI>& b) {
    b.field("minSpeed", &EnemyAI::minSpeed)
        .field("maxSpeed", &EnemyAI::maxSpeed)
        .field("speedModifierDistance", &EnemyAI::speedModifierDistance)
        .field("angryChaseSpeed", &EnemyAI::angryChaseSpeed)
        .field("angryLookChaseMultiplier", &EnemyAI::angryLookChaseMultiplier)
        .field("idleRotationSpeed", &EnemyAI::idleRotationSpeed)
        .field("animationBlendSpeed", &EnemyAI::animationBlendSpeed)
        .field("chaseMusic", &EnemyAI::chaseMusic)
        .field("angryChaseMusic", &EnemyAI::angryChaseMusic)
        .field("player", &EnemyAI::player)
        .field("cameraTransform", &EnemyAI::cameraTransform)
        .field("enemyAnimator", &EnemyAI::enemyAnimator)
        .field("enemyDetectionPositionOffset", &EnemyAI::enemyDetectionPositionOffset)
        .field("obstacleLayer", &EnemyAI::obstacleLayer)
        .state("isOnPlayerFoV", &EnemyAI::isOnPlayerFoV)
        .state("onDialogue", &EnemyAI::onDialogue)
        .state("eyesClosed", &EnemyAI::eyesClosed)
        .state("chasing", &EnemyAI::chasing)
        .state("angryChasing", &EnemyAI::angryChasing)
        .state("_targetMovement", &EnemyAI::_targetMovement)
        .state("currentMovementValue", &EnemyAI::currentMovementValue)
        .method("StartChase", &EnemyAI::StartChase)
        .method("StopChase", &EnemyAI::StopChase)
        .method("StartAngryChase", &EnemyAI::StartAngryChase)
        .method("StopAngryChase", &EnemyAI::StopAngryChase)
        .method("EnableChaseMusic", &EnemyAI::EnableChaseMusic)
        .method("DisableChaseMusic", &EnemyAI::DisableChaseMusic)
        .method("SetClosedEyes", &EnemyAI::SetClosedEyes);
}

// Looks on this object only. The animator found here receives the AngryChasing flag, while the
// separate enemyAnimator field receives playback speed and Movement.
void EnemyAI::Awake() {
    enemyAgent = GetComponent<NavMeshAgent>();
    animator = GetComponent<Animator>();
    audioSource = GetComponent<AudioSource>();
    physics_ = world().services().Get<PhysicsWorld>();
}

void EnemyAI::Start() {
    // Names just the first thing missing, the player before the agent. Update makes the same test
    // each frame and does not log.
    const char* missing = !player ? "its player" : !enemyAgent ? "a NavMeshAgent on its object" : nullptr;
    if (missing && !missingReported_) {
        missingReported_ = true;
        Log::Error("EnemyAI on '" + gameObject().path() + "' has no " + std::string(missing) + "; it stands still");
    }
    // Written as a negation so that NaN is reported too.
    if (!(speedModifierDistance > 0))
        Log::Warning("EnemyAI on '" + gameObject().path() + "': speedModifierDistance " +
                     std::to_string(speedModifierDistance) + " is not above 0; the chase runs at maxSpeed");
}

void EnemyAI::Update() {
    const float dt = world().time().deltaTime;
    const bool dialogueActive = DialogueRuntime::Instance().isActive();
    NavMeshAgent* agent = enemyAgent.get();
    GameObject* target = player.get();
    if (!agent || !target) {
        // Nothing to steer or nothing to steer toward: stand and let the animation settle.
        SetEnemyAnimatorMovement(0, dialogueActive, dt);
        return;
    }

    // Runs before the branches below, so an angry chase overwrites the speed chosen here when both
    // flags are set.
    if (chasing) SetSpeed(dialogueActive);
    // Cheapest tests first: the ray is cast only while chasing inside the player's view.
    const bool seen = chasing && isOnPlayerFoV && !IsObstructedByWall() && !eyesClosed;

    // Tested first: an angry chase wins over an ordinary one and ignores whether the player sees
    // the enemy.
    if (angryChasing) {
        if (dialogueActive) {
            // The destination and _targetMovement keep their earlier values, and the chase resumes
            // from them when the dialogue ends.
            agent->speed = 0;
        } else {
            agent->SetDestination(target->transform().position());
            _targetMovement = kAngryMovement;
            agent->speed = isOnPlayerFoV ? angryChaseSpeed * angryLookChaseMultiplier : angryChaseSpeed;
        }
    } else if (chasing && !seen) {
        // The destination is refreshed during dialogue as well; only the zero speed from SetSpeed
        // holds the agent back.
        agent->SetDestination(target->transform().position());
        _targetMovement = kChaseMovement;
    } else {
        // Reached when the player sees the enemy or when no chase is on. Dropping the path keeps
        // the agent from walking on to its last destination while it turns.
        agent->ResetPath();
        RotateTowardsPlayer(dt);
        _targetMovement = 0;
    }
    SetEnemyAnimatorMovement(_targetMovement, dialogueActive, dt);
}

// Dereferences the agent and the player unchecked, so call it only after Update's null test.
void EnemyAI::SetSpeed(bool dialogueActive) {
    if (dialogueActive) {
        enemyAgent->speed = 0;
        return;
    }
    const float d = Distance(transform().position(), player->transform().position());
    // A distance of 0 or less would divide into infinity or NaN and stall the agent: full speed instead.
    const float t = speedModifierDistance > 0 ? Clamp01(d / speedModifierDistance) : 1.0f;
    // The farther the player, the faster the chase: with speeds 2 and 6 and a modifier distance of
    // 10, a distance of 5 gives 2 + 4 * 0.5 = 4.
    enemyAgent->speed = minSpeed + (maxSpeed - minSpeed) * t;
}

bool EnemyAI::IsObstructedByWall() {
    // Without physics nothing counts as a wall, so being in view is enough to be seen unless the
    // eyes are closed.
    if (!physics_) return false;
    const Vec3 from = player->transform().position();
    const Vec3 to = transform().position();
    RaycastHit hit;
    // The ray's length is the gap between the two positions, so obstacles behind the enemy do not
    // count.
    return physics_->Raycast(from, (to - from).normalized(), Distance(from, to), obstacleLayer, hit);
}

void EnemyAI::RotateTowardsPlayer(float deltaTime) {
    Vec3 direction = (player->transform().position() - (transform().position() + enemyDetectionPositionOffset)).normalized();
    // Flattened so that the enemy turns about the vertical axis only and does not tilt toward a
    // higher or lower player.
    direction.y = 0;
    if (direction.sqrMagnitude() < 1e-10f) return;  // straight above or below: no way to face
    const Quat look = Quat::LookRotation(direction, Vec3::up());
    // The clamp keeps a long frame from turning past the player: a speed of 5 over 0.3 s gives
    // 1.5, used as 1.
    transform().setRotation(Slerp(transform().rotation(), look, Clamp01(idleRotationSpeed * deltaTime)));
}

void EnemyAI::SetEnemyAnimatorMovement(float targetMovement, bool dialogueActive, float deltaTime) {
    Animator* a = enemyAnimator.get();
    if (dialogueActive) {
        // Freezes the current pose. The blend value is left alone, so it continues from the same
        // point after the dialogue.
        if (a) a->speed = 0;
        return;
    }
    if (a) a->speed = 1;
    // Moves by a share of the remaining gap: from 0 toward 0.8 with a share of 0.1 gives 0.08,
    // then 0.152. Such steps shrink without landing on the target, hence the snap to 0 below.
    currentMovementValue = LerpF(currentMovementValue, targetMovement, animationBlendSpeed * deltaTime);
    if (std::fabs(currentMovementValue) < kMovementSnap) currentMovementValue = 0;
    if (a) a->SetFloat("Movement", currentMovementValue);
}

// Leaves the chasing flag untouched, so Update can fall back to an ordinary chase when the angry
// one stops.
void EnemyAI::StartAngryChase() {
    angryChasing = true;
    if (NavMeshAgent* agent = enemyAgent.get()) agent->speed = angryChaseSpeed;
    if (Animator* a = animator.get()) a->SetBool("AngryChasing", true);
    SwitchMusic(angryChaseMusic);
}

void EnemyAI::StopAngryChase() {
    angryChasing = false;
    if (Animator* a = animator.get()) a->SetBool("AngryChasing", false);
    SwitchMusic(chaseMusic);
}

// Stops the source before replacing its clip, then plays, so the music starts even if the source
// was silent.
void EnemyAI::SwitchMusic(const std::shared_ptr<AudioClip>& clip) {
    AudioSource* source = audioSource.get();
    if (!clip || !source) return;  // a missing clip leaves the music as it is
    source->Stop();
    source->clip = clip;
    source->Play();
}

void EnemyAI::EnableChaseMusic() {
    if (AudioSource* source = audioSource.get()) source->Play();
}

void EnemyAI::DisableChaseMusic() {
    if (AudioSource* source = audioSource.get()) source->Stop();
}

// The view is tracked by trigger events on colliders tagged PlayerFoV; Update only reads the
// resulting flag.
void EnemyAI::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("PlayerFoV")) isOnPlayerFoV = true;
}

void EnemyAI::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag("PlayerFoV")) isOnPlayerFoV = false;
}

}  // namespace unseen
