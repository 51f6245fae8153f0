/*
 * Turns what the enemy is doing into captions, one pass per frame. Awake and Start gather the
 * handles, then Update ages two waits, compares the music with the last frame's and judges the
 * enemy's movement against the player. The music flags and the last distance are stored before the
 * chase and movement checks can end the frame, so the next frame compares with fresh values.
 */
#include "game/story/EnemyCaptions.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "game/enemy/EnemyAI.h"
#include "game/story/CaptionDisplay.h"

namespace unseen {

namespace {
// Below this the enemy's movement value is settling to a standstill, not walking.
constexpr float kMovingThreshold = 0.05f;
constexpr float kDegreesPerRadian = 57.2957795f;
}  // namespace

void EnemyCaptions::Awake() {
    enemy_ = Handle<EnemyAI>(GetComponent<EnemyAI>());
    music_ = Handle<AudioSource>(GetComponent<AudioSource>());
}

void EnemyCaptions::Start() {
    if (!display) display = Handle<CaptionDisplay>(world().FindFirstObjectOfType<CaptionDisplay>());
}

void EnemyCaptions::Update() {
    CaptionDisplay* out = display.get();
    EnemyAI* enemy = enemy_.get();
    if (!out || !enemy) return;
    const float dt = world().time().deltaTime;
    // Both waits run down outside a chase too, and stop at 0, where the cue may show again.
    _approachWait = std::max(_approachWait - dt, 0.0f);
    _behindWait = std::max(_behindWait - dt, 0.0f);

    // The music: a start, or a change of piece (the angry chase swaps the clip while it plays).
    if (AudioSource* source = music_.get()) {
        const bool playing = source->isPlaying();
        const bool angry = enemy->isAngryChasing();
        // An angry change counts only during playback; a change in silence shows nothing until the
        // music starts.
        if (playing && (!_musicPlaying || angry != _angryMusic)) out->Show(angry ? "angryChaseMusic" : "chaseMusic");
        _musicPlaying = playing;
        _angryMusic = angry;
    }

    GameObject* player = enemy->player.get();
    if (!player) return;
    const Vec3 toEnemy = transform().position() - player->transform().position();
    const float distance = toEnemy.magnitude();
    // The starting -1 means nothing to compare with, so the first measured frame is not closing.
    // After that 10 m to 9.9 m is closing, and an unchanged distance is not.
    const bool closing = _lastDistance >= 0 && distance < _lastDistance;
    _lastDistance = distance;
    if (!enemy->isChasing() && !enemy->isAngryChasing()) return;
    if (enemy->movementValue() < kMovingThreshold || !closing) return;

    Vec3 flat{toEnemy.x, 0, toEnemy.z};
    Vec3 facing = player->transform().forward();
    facing.y = 0;
    float angle = 0;
    // A direction without length cannot be normalized; the angle then stays 0, which counts as in
    // front. The clamp keeps rounding from pushing the dot product past 1, where acos gives NaN.
    if (flat.sqrMagnitude() > 1e-8f && facing.sqrMagnitude() > 1e-8f)
        angle = std::acos(std::clamp(Dot(flat.normalized(), facing.normalized()), -1.0f, 1.0f)) * kDegreesPerRadian;

    // With the defaults, 5 m at 150 degrees takes this branch and stays in it while its wait runs,
    // so no approach caption stands in for the footsteps. At 5 m and 30 degrees the approach test
    // decides.
    if (distance < behindDistance && angle > behindAngle) {
        if (_behindWait <= 0) {
            out->Show("footstepsBehind");
            _behindWait = repeatSeconds;
        }
    } else if (distance < approachDistance && _approachWait <= 0) {
        out->Show("enemyApproach");
        _approachWait = repeatSeconds;
    }
}

void EnemyCaptions::Reflect(TypeBuilder<EnemyCaptions>& b) {
    b.field("display", &EnemyCaptions::display)
        .field("approachDistance", &EnemyCaptions::approachDistance)
        .field("behindDistance", &EnemyCaptions::behindDistance)
        .field("behindAngle", &EnemyCaptions::behindAngle)
        .field("repeatSeconds", &EnemyCaptions::repeatSeconds)
        .state("_musicPlaying", &EnemyCaptions::_musicPlaying)
        .state("_angryMusic", &EnemyCaptions::_angryMusic)
        .state("_approachWait", &EnemyCaptions::_approachWait)
        .state("_behindWait", &EnemyCaptions::_behindWait)
        .state("_lastDistance", &EnemyCaptions::_lastDistance);
}

}  // namespace unseen
