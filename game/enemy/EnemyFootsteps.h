#pragma once
// The thing's steps: a footfall for every `strideLength` metres it walks, alternating two clips, from
// a source placed in the world (its spatialBlend at 1), so a player hears where it comes from. A jump
// of more than `teleportDistance` in one frame (the staging moving it to another spot) is no walk.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace unseen {

class AudioClip;
class AudioSource;

class EnemyFootsteps : public Component {
public:
    Handle<AudioSource> source;          // the positioned source the steps play from
    std::shared_ptr<AudioClip> stepA;
    std::shared_ptr<AudioClip> stepB;
    float strideLength = 1.3f;           // m walked between two footfalls; above 0
    float teleportDistance = 3;          // m in one frame beyond which it was moved, not walking

    void OnEnable() override;
    void Update() override;

    static void Reflect(TypeBuilder<EnemyFootsteps>& b);

    int stepsPlayed() const { return _steps; }

private:
    Vec3 _lastPosition{};
    float _travelled = 0;  // m since the last footfall
    int _steps = 0;
};

}  // namespace unseen
