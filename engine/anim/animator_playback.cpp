/*
 * Runs the state machine of one animator: it keeps the parameter values, the current state and,
 * during a crossfade, the state being left. Reset must accept a controller before anything plays.
 * Each Advance then moves time, fires the events passed, and takes at most one transition;
 * ActiveMotions afterwards lists the clips, times and weights that make up the pose. A generation
 * counter rises whenever the state is replaced, so code that calls a listener can tell that the
 * listener changed the playback.
 */
#include "engine/anim/animator_playback.h"

#include <algorithm>
#include <cmath>

namespace unseen {

namespace {

// A state without a clip still counts time, so exit times on it work.
constexpr float kEmptyStateLength = 1.0f;
// A frame can pass several loops at high speed; events beyond this many loops are dropped.
constexpr int kMaxLoopsPerFrame = 8;

// Loops keep the fraction: 2.25 on a 2 second clip gives 0.5 s, and -0.25 gives 1.5 s, so backward
// play wraps too. Without looping, 1.4 holds the end of the clip.
float ClipTime(float normalizedTime, bool loop, float length) {
    float f = loop ? normalizedTime - std::floor(normalizedTime) : Clamp01(normalizedTime);
    return f * length;
}

}  // namespace

// A null or invalid controller is stored as null. Advance, Play and ActiveMotions check for that;
// the private helpers do not and rely on them.
void AnimatorPlayback::Reset(const AnimatorController* controller) {
    controller_ = controller && controller->valid ? controller : nullptr;
    values_.clear();
    fading_ = false;
    previous_ = {};
    current_ = {};
    ++generation_;
    if (!controller_) return;
    values_.reserve(controller_->parameters.size());
    for (const AnimatorParameter& p : controller_->parameters) {
        bool numeric = p.type == AnimatorParameterType::Float || p.type == AnimatorParameterType::Int;
        // values_ runs parallel to the parameter list, with bools and triggers held as 1 or 0, so
        // conditions index it directly.
        values_.push_back(numeric ? p.defaultNumber : (p.defaultBool ? 1.0f : 0.0f));
    }
    current_.state = controller_->defaultState;
}

// Writes one weight per motion and returns their number, or 0 for an empty state, leaving the
// array untouched. The array needs room for kMaxBlendMotions. Outside the threshold range the end
// clip plays alone.
int AnimatorPlayback::motionWeights(int state, float* weights) const {
    const AnimatorState& s = controller_->states[state];
    int n = static_cast<int>(s.motions.size());
    if (n == 0) return 0;
    for (int i = 0; i < n; ++i) weights[i] = 0;
    if (n == 1 || s.blendParameter < 0) {
        weights[0] = 1;
        return n;
    }
    float p = values_[s.blendParameter];
    if (p <= s.motions.front().threshold) {
        weights[0] = 1;
    } else if (p >= s.motions.back().threshold) {
        weights[n - 1] = 1;
    } else {
        for (int i = 0; i + 1 < n; ++i) {
            float a = s.motions[i].threshold, b = s.motions[i + 1].threshold;
            if (p <= b) {
                // With thresholds 0, 2 and 6 and a value of 3, the pair 2 and 6 is found and f is
                // 1/4, giving weights 0, 0.75 and 0.25.
                float f = b > a ? (p - a) / (b - a) : 1.0f;
                weights[i] = 1 - f;
                weights[i + 1] = f;
                break;
            }
        }
    }
    return n;
}

// Weighted average of the clip lengths: 1 s at 0.75 and 2 s at 0.25 give 1.25 s, so blended clips
// share one normalized time and stay in step. The fallback for tiny lengths keeps stateRate from
// dividing by zero.
float AnimatorPlayback::stateLength(int state) const {
    const AnimatorState& s = controller_->states[state];
    if (s.motions.empty()) return kEmptyStateLength;
    float w[kMaxBlendMotions];
    int n = motionWeights(state, w);
    float length = 0;
    for (int i = 0; i < n; ++i) length += w[i] * s.motions[i].clip->length;
    return length > 1e-6f ? length : kEmptyStateLength;
}

// Loops per second: speed 2 on a 4 s state gives 0.5, and a speed parameter of 3 makes it 1.5. A
// negative result plays backwards.
float AnimatorPlayback::stateRate(int state) const {
    const AnimatorState& s = controller_->states[state];
    float rate = s.speed / stateLength(state);
    if (s.speedParameter >= 0) rate *= values_[s.speedParameter];
    return rate;
}

void AnimatorPlayback::advanceState(StateTime& s, float dt) { s.normalizedTime += dt * stateRate(s.state); }

// All conditions must hold. An empty list passes, which leaves the exit time alone to decide.
bool AnimatorPlayback::conditionsHold(const AnimatorTransition& t) const {
    for (const TransitionCondition& c : t.conditions) {
        float v = values_[c.parameter];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If: ok = v != 0; break;
            case ConditionMode::IfNot: ok = v == 0; break;
            case ConditionMode::Greater: ok = v > c.threshold; break;
            case ConditionMode::Less: ok = v < c.threshold; break;
            case ConditionMode::Equals: ok = v == c.threshold; break;
            case ConditionMode::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// Asks whether the step from n0 to n1 passed the exit time. Both times belong to the current
// state, also for any-state transitions.
bool AnimatorPlayback::exitTimeReached(const AnimatorTransition& t, float n0, float n1) const {
    if (!t.hasExitTime) return true;
    const AnimatorState& s = controller_->states[current_.state];
    float e = t.exitTime;
    // A clip that holds its last frame stays past its exit time; a looping one passes it once a loop
    // (or once, for an exit time of a whole loop or more).
    if (!s.loop) return n1 >= e;
    if (e >= 1) return n0 < e && n1 >= e;
    // Finds the first loop k whose exit point lies after n0. With exit time 0.75, a step from 1.5
    // to 1.8 finds 1.75 and passes. A step starting exactly at 1.75 moves on to 2.75, so one exit
    // point is not counted twice.
    float k = std::ceil(n0 - e);
    if (k + e <= n0) k += 1;
    return k + e <= n1;
}

// Fires events in the half-open range from n0 up to but not including n1, so one on a frame
// boundary fires once, in the later frame. Held or backward play fires none.
void AnimatorPlayback::fireEvents(int state, float n0, float n1, AnimationEventListener* listener) {
    if (!listener || !(n1 > n0)) return;
    const AnimatorState& s = controller_->states[state];
    if (s.motions.empty()) return;
    // Only the leading clip of a blend fires, so blended walk and run cycles do not double footsteps.
    float w[kMaxBlendMotions];
    int n = motionWeights(state, w);
    // On equal weights the first motion leads, the one sorted lower.
    int lead = static_cast<int>(std::max_element(w, w + n) - w);
    const AnimationClip* clip = s.motions[lead].clip.get();
    if (!clip->valid || clip->events.empty()) return;
    const unsigned generation = generation_;
    if (!s.loop) {
        for (const AnimationEvent& ev : clip->events) {
            float e = ev.time / clip->length;
            // An event at the very end fires in the step that reaches 1, since a held clip has no
            // next loop to fire it in.
            bool passed = e < 1 ? (n0 <= e && e < n1) : (n0 < 1 && n1 >= 1);
            if (!passed) continue;
            listener->OnAnimationEvent(ev);
            if (generation != generation_) return;
        }
        return;
    }
    float firstLoop = std::floor(n0);
    // From 1.9 to 3.2 this visits loops 1, 2 and 3; an event at 0.1 is skipped at 1.1 and fires at
    // 2.1 and 3.1.
    int loops = std::min(static_cast<int>(std::floor(n1) - firstLoop) + 1, kMaxLoopsPerFrame);
    for (int k = 0; k < loops; ++k) {
        for (const AnimationEvent& ev : clip->events) {
            float e = ev.time / clip->length;
            if (e >= 1) e = 0;  // the end of one loop is the start of the next
            float at = firstLoop + static_cast<float>(k) + e;
            if (at < n0 || at >= n1) continue;
            listener->OnAnimationEvent(ev);
            if (generation != generation_) return;
        }
    }
}

void AnimatorPlayback::startTransition(const AnimatorTransition& t) {
    // Triggers are used up only by the transition that fires, so one that is set waits until then.
    for (const TransitionCondition& c : t.conditions)
        if (controller_->parameters[c.parameter].type == AnimatorParameterType::Trigger) values_[c.parameter] = 0;
    if (t.duration > 0) {
        // The source must be copied before current_ is overwritten below. It keeps advancing
        // during the fade.
        previous_ = current_;
        fading_ = true;
        fadeElapsed_ = 0;
        fadeDuration_ = t.duration;
    } else {
        fading_ = false;
    }
    current_ = {t.to, t.offset};
    ++generation_;
}

void AnimatorPlayback::Advance(float dt, AnimationEventListener* listener) {
    if (!controller_) return;
    const unsigned generation = generation_;
    float n0 = current_.normalizedTime;
    advanceState(current_, dt);
    float n1 = current_.normalizedTime;
    fireEvents(current_.state, n0, n1, listener);
    if (generation != generation_) return;  // an event played another state
    if (fading_) {
        advanceState(previous_, dt);
        // The absolute value lets a fade finish even when time runs backwards.
        fadeElapsed_ += std::fabs(dt);
        if (fadeElapsed_ >= fadeDuration_) fading_ = false;
    }
    // Any-state transitions come first and may interrupt a fade, while those of the current state
    // wait until it ends. Within each group, list order is priority.
    for (const AnimatorTransition& t : controller_->transitions) {
        if (t.from != -1) continue;
        if (t.to == current_.state && !t.canTransitionToSelf) continue;
        if (conditionsHold(t) && exitTimeReached(t, n0, n1)) {
            startTransition(t);
            return;
        }
    }
    if (fading_) return;
    for (const AnimatorTransition& t : controller_->transitions) {
        if (t.from != current_.state) continue;
        if (conditionsHold(t) && exitTimeReached(t, n0, n1)) {
            startTransition(t);
            return;
        }
    }
}

// Ignores an index out of range. A running fade is dropped, and parameters and triggers keep their
// values.
void AnimatorPlayback::Play(int state, float normalizedTime) {
    if (!controller_ || state < 0 || state >= static_cast<int>(controller_->states.size())) return;
    current_ = {state, normalizedTime};
    fading_ = false;
    ++generation_;
}

int AnimatorPlayback::ActiveMotions(ActiveMotion* out) const {
    if (!controller_) return 0;
    int count = 0;
    // At 0.05 s into a 0.2 s fade the current state gets 0.25 and the previous one 0.75. Just
    // after a transition starts the share is 0, so the pose still comes wholly from the previous
    // state.
    float currentShare = fading_ && fadeDuration_ > 0 ? Clamp01(fadeElapsed_ / fadeDuration_) : 1.0f;
    auto add = [&](const StateTime& st, float share) {
        if (share <= 0) return;
        const AnimatorState& s = controller_->states[st.state];
        float w[kMaxBlendMotions];
        int n = motionWeights(st.state, w);
        for (int i = 0; i < n && count < kMaxMotions; ++i) {
            if (w[i] <= 0) continue;
            const AnimationClip& clip = *s.motions[i].clip;
            out[count++] = {st.state, i, ClipTime(st.normalizedTime, s.loop, clip.length), w[i] * share};
        }
    };
    add(current_, currentShare);
    if (fading_) add(previous_, 1 - currentShare);
    return count;
}

}  // namespace unseen
