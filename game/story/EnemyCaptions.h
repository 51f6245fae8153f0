#pragma once
// Sits on the enemy beside its EnemyAI and raises the captions of what a player would hear of it
// (CaptionDisplay): "enemyApproach" while it creeps closer within approachDistance, "footstepsBehind"
// while it moves within behindDistance somewhere the player does not face, and "chaseMusic" or
// "angryChaseMusic" when its music starts. A moving cue is raised again at most every repeatSeconds.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace unseen {

class AudioSource;
class CaptionDisplay;
class EnemyAI;

class EnemyCaptions : public Component {
public:
    Handle<CaptionDisplay> display;  // found by type when created if not set
    float approachDistance = 14;     // m: closer than this, a creeping enemy is heard coming
    float behindDistance = 7;        // m: closer than this, its steps are heard behind the player
    float behindAngle = 100;         // degrees from where the player faces at which "behind" begins
    float repeatSeconds = 5;         // seconds of scaled time between two captions of one moving cue

    void Awake() override;
    void Start() override;  // the display may be created after the enemy
    void Update() override;

    static void Reflect(TypeBuilder<EnemyCaptions>& b);

private:
    Handle<EnemyAI> enemy_;         // on this object
    Handle<AudioSource> music_;     // the enemy's music source, on this object
    bool _musicPlaying = false;
    bool _angryMusic = false;
    float _approachWait = 0;        // seconds until the approach caption may come again
    float _behindWait = 0;
    float _lastDistance = -1;       // m, last frame's; -1 before the first
};

}  // namespace unseen
