#pragma once
// The running state machine of one animator: parameter values, the current state and its time, the
// crossfade from the previous state, transitions, and the clip events passed on the way.
#include <vector>

#include "engine/anim/animator_controller.h"

namespace unseen {

// A clip sampled this frame, with its share of the pose.
struct ActiveMotion {
    int state = -1;
    int motion = -1;    // index into the state's motions
    float time = 0;     // seconds into the clip
    float weight = 0;
};

class AnimationEventListener {
public:
    virtual ~AnimationEventListener() = default;
    virtual void OnAnimationEvent(const AnimationEvent& event) = 0;
};

class AnimatorPlayback {
public:
    // A current state plus at most two blended motions per state, for the state and the one fading out.
    static constexpr int kMaxMotions = 4;

    // Parameters to their defaults and the default state at its start.
    void Reset(const AnimatorController* controller);
    const AnimatorController* controller() const { return controller_; }

    float value(int parameter) const { return values_[parameter]; }
    void setValue(int parameter, float v) { values_[parameter] = v; }

    // Moves time on by `dt` seconds (the animator's speed already applied), reports the events of the
    // current state's leading clip that were passed, then takes the first transition whose conditions
    // hold: any-state transitions first, then those of the current state (not while crossfading).
    void Advance(float dt, AnimationEventListener* listener);

    void Play(int state, float normalizedTime);
    int ActiveMotions(ActiveMotion* out) const;

    int currentState() const { return current_.state; }
    float normalizedTime() const { return current_.normalizedTime; }
    bool inTransition() const { return fading_; }

private:
    struct StateTime {
        int state = -1;
        float normalizedTime = 0;  // loops done plus the fraction of the current one
    };
    // Fills blend weights of the state's motions at the current parameter values.
    int motionWeights(int state, float* weights) const;
    float stateLength(int state) const;
    float stateRate(int state) const;  // normalized time per second
    void advanceState(StateTime& s, float dt);
    bool conditionsHold(const AnimatorTransition& t) const;
    bool exitTimeReached(const AnimatorTransition& t, float n0, float n1) const;
    void fireEvents(int state, float n0, float n1, AnimationEventListener* listener);
    void startTransition(const AnimatorTransition& t);

    const AnimatorController* controller_ = nullptr;
    std::vector<float> values_;  // one per parameter; bools and triggers as 0 or 1
    StateTime current_;
    StateTime previous_;
    bool fading_ = false;
    float fadeElapsed_ = 0;
    float fadeDuration_ = 0;
    unsigned generation_ = 0;  // bumped on every state change, so an event that changes state stops the rest
};

}  // namespace unseen
