/*
 * Turns the clips sampled by the playback into one value per animated property and writes it. Bind
 * flattens the controller into index tables, giving each distinct clip a slot and each distinct
 * target a binding. Apply follows those tables from state and motion to slot to curve, sums the
 * weighted values, and fills any missing weight with the values found at bind time. Apply must get
 * the same controller as Bind, since the tables hold only indices into it.
 */
#include "engine/anim/pose_bindings.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace unseen {

// Curves of different clips that drive the same value share one binding, which is what lets Apply
// blend them.
int PoseBindings::findOrAdd(const Binding& b) {
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].SameSlot(b)) return static_cast<int>(i);
    bindings_.push_back(b);
    return static_cast<int>(bindings_.size() - 1);
}

void PoseBindings::Bind(const AnimatorController& controller, GameObject& root, const TypeRegistry& registry,
                        const std::string& owner) {
    bindings_.clear();
    motionSlot_.clear();
    stateFirstMotion_.clear();
    std::vector<const AnimationClip*> clips;
    std::vector<std::vector<int>> curveBinding;  // per slot, per curve
    for (const AnimatorState& s : controller.states) {
        // Start of this state's motions in the flat list. With two motions in state 0 and one in
        // state 1 the starts are 0 and 2, so motion 0 of state 1 is entry 2. An empty state still
        // needs its entry to keep the indices aligned.
        stateFirstMotion_.push_back(static_cast<int>(motionSlot_.size()));
        for (const StateMotion& m : s.motions) {
            const AnimationClip* clip = m.clip.get();
            auto it = std::find(clips.begin(), clips.end(), clip);
            int slot = static_cast<int>(it - clips.begin());
            if (it == clips.end()) {
                clips.push_back(clip);
                std::vector<int> perCurve;
                for (const AnimationCurve& c : clip->curves) {
                    Binding b;
                    std::string why;
                    if (!ResolveCurveTarget(c, root, registry, b, why)) {
                        Log::Warning("Animator on '" + owner + "': clip " + clip->path() + ", curve " + c.Describe() +
                                     ": " + why + "; the curve is skipped");
                        // The placeholder keeps perCurve parallel to clip->curves, whose index is
                        // stored in the table below.
                        perCurve.push_back(-1);
                        continue;
                    }
                    perCurve.push_back(findOrAdd(b));
                }
                curveBinding.push_back(std::move(perCurve));
            }
            motionSlot_.push_back(slot);
        }
    }
    const size_t nb = bindings_.size();
    // Built only now because the row length is the final number of bindings, which grows while the
    // clips are walked.
    bindingCurve_.assign(clips.size() * nb, -1);
    for (size_t slot = 0; slot < clips.size(); ++slot)
        for (size_t ci = 0; ci < curveBinding[slot].size(); ++ci)
            if (int b = curveBinding[slot][ci]; b >= 0) bindingCurve_[slot * nb + b] = static_cast<int>(ci);
    sum_.assign(nb * 4, 0.0f);
    boolWeight_.assign(nb, 0.0f);
}

void PoseBindings::Apply(const AnimatorController& controller, const ActiveMotion* motions, int count) {
    const size_t nb = bindings_.size();
    if (nb == 0) return;
    std::fill(sum_.begin(), sum_.end(), 0.0f);
    // Below any real weight, so even a motion of weight 0 can supply a bool.
    std::fill(boolWeight_.begin(), boolWeight_.end(), -1.0f);
    float total = 0;
    float value[4];
    auto add = [&](size_t b, const float* v, float w) {
        Binding& bind = bindings_[b];
        float* s = &sum_[b * 4];
        if (bind.kind == CurveTargetKind::Bool) {
            // Bools cannot be averaged, so the heaviest motion decides: true at 0.7 against false
            // at 0.3 gives true. On equal weights the earlier one stays.
            if (w > boolWeight_[b]) boolWeight_[b] = w, s[0] = v[0];
        } else {
            for (int i = 0; i < bind.count; ++i) s[i] += w * v[i];
        }
    };
    for (int m = 0; m < count; ++m) {
        const ActiveMotion& am = motions[m];
        int slot = motionSlot_[stateFirstMotion_[am.state] + am.motion];
        const AnimationClip& clip = *controller.states[am.state].motions[am.motion].clip;
        total += am.weight;
        for (size_t b = 0; b < nb; ++b) {
            int ci = bindingCurve_[slot * nb + b];
            const float* v = value;
            const Binding& bind = bindings_[b];
            if (ci < 0) {
                // A clip without this property votes for the rest value with its full weight. With
                // a rest of 2, a clip keying 10 at 0.25 and a silent clip at 0.75 give 2.5 + 1.5 =
                // 4.
                v = &bind.rest[bind.first];
            } else {
                clip.curves[ci].Evaluate(am.time, value);
                // Additive keys are offsets from the rest value: a rest of 5 and a key of 1 give
                // 6.
                if (clip.additive && bind.kind != CurveTargetKind::Bool)
                    for (int i = 0; i < bind.count; ++i) value[i] += bind.rest[bind.first + i];
            }
            add(b, v, am.weight);
        }
    }
    // The share no clip covers (an empty state, or nothing playing) goes to the bound values.
    if (total < 1) {
        // With a total weight of 0.6, the rest values get the remaining 0.4; with no motions at
        // all they get everything.
        for (size_t b = 0; b < nb; ++b) add(b, &bindings_[b].rest[bindings_[b].first], 1 - total);
    }
    for (size_t b = 0; b < nb; ++b) bindings_[b].WriteKeyed(&sum_[b * 4]);  // nothing once its target is gone
}

}  // namespace unseen
