#include "game/enemy/EnemyFootsteps.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace unseen {

void EnemyFootsteps::OnEnable() {
    _lastPosition = transform().position();
    _travelled = 0;
}

void EnemyFootsteps::Update() {
    const Vec3 here = transform().position();
    Vec3 moved = here - _lastPosition;
    moved.y = 0;  // a step up or down is no stride
    _lastPosition = here;
    const float d = moved.magnitude();
    if (d > teleportDistance) {
        _travelled = 0;
        return;
    }
    _travelled += d;
    if (strideLength <= 0 || _travelled < strideLength) return;
    _travelled -= strideLength;
    if (_travelled > strideLength) _travelled = 0;  // one footfall a frame, however fast it ran
    AudioSource* s = source.get();
    const std::shared_ptr<AudioClip>& clip = (_steps % 2 == 0 || !stepB) ? stepA : stepB;
    if (s && clip) s->PlayOneShot(clip);
    ++_steps;
}

void EnemyFootsteps::Reflect(TypeBuilder<EnemyFootsteps>& b) {
    b.field("source", &EnemyFootsteps::source)
        .field("stepA", &EnemyFootsteps::stepA)
        .field("stepB", &EnemyFootsteps::stepB)
        .field("strideLength", &EnemyFootsteps::strideLength)
        .field("teleportDistance", &EnemyFootsteps::teleportDistance)
        .state("_travelled", &EnemyFootsteps::_travelled)
        .state("_steps", &EnemyFootsteps::_steps);
}

}  // namespace unseen
