/*
 * Binds a parsed timeline to the objects of one world and moves it through time. Build turns names
 * into handles, curve targets and bound calls; Pass then carries the clock to a new time, running
 * activation changes and signals in time order before it poses animations and audio once at the
 * end. The graph points into the TimelineAsset, which must stay alive and unchanged until the next
 * Clear or Build. Activations and signals can run code that rebuilds the graph, so generation_
 * changes with each Build and Clear, and the loops compare it before they go on.
 */
#include "engine/timeline/timeline_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"

namespace unseen {

// Text with a slash is looked up as a path, other text as a bare name. When several objects share
// the name, the first one ForEachObject visits wins. An empty name gives null.
GameObject* FindBindingObject(World& world, const std::string& nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    if (nameOrPath.find('/') != std::string::npos) return world.FindByPath(nameOrPath, true);
    GameObject* found = nullptr;
    world.ForEachObject([&](GameObject& o) {
        if (!found && o.name() == nameOrPath) found = &o;
    });
    return found;
}

// Binds into local lists and moves them to the members only when every track has succeeded, so a
// failure leaves the graph empty and not half bound. The previous binding is gone in either case,
// because Clear runs first.
bool TimelineGraph::Build(const TimelineAsset& timeline, World& world, std::string& error) {
    Clear();
    std::vector<BoundActivation> activations;
    std::vector<BoundAnimation> animations;
    std::vector<BoundCurve> curves;
    std::vector<BoundSignal> signals;
    std::vector<BoundAudio> sounds;
    const TypeRegistry& registry = world.registry();
    for (const TimelineTrack& track : timeline.tracks) {
        auto fail = [&](const std::string& what) {
            error = track.Describe() + ": " + what;
            return false;
        };
        GameObject* bound = nullptr;
        if (!track.binding.empty()) {
            bound = FindBindingObject(world, track.binding);
            if (!bound) return fail("no object '" + track.binding + "' in the scene");
        }
        switch (track.kind) {
            case TimelineTrackKind::Activation: {
                BoundActivation a;
                a.track = &track;
                a.object = Handle<GameObject>(bound);
                a.initialState = bound->activeSelf();
                activations.push_back(a);
                break;
            }
            case TimelineTrackKind::Animation: {
                BoundAnimation a;
                a.track = &track;
                for (size_t c = 0; c < track.animations.size(); ++c) {
                    const AnimationClip& clip = *track.animations[c].clip;
                    // curves_ is one flat list for all tracks, and firstCurve holds where each
                    // clip's part begins. If the first animation track has clips with 3 and 2
                    // curves, it becomes {0, 3, 5}, and clip 1 owns entries 3 and 4.
                    a.firstCurve.push_back(curves.size());
                    for (const AnimationCurve& curve : clip.curves) {
                        BoundCurve b;
                        b.curve = &curve;
                        b.additive = clip.additive;
                        std::string why;
                        if (!ResolveCurveTarget(curve, *bound, registry, b.target, why))
                            return fail("clips[" + std::to_string(c) + "], curve " + curve.Describe() + ": " + why);
                        curves.push_back(b);
                    }
                }
                // Closing entry, so that the last clip's range can also be read as firstCurve[c]
                // to firstCurve[c + 1].
                a.firstCurve.push_back(curves.size());
                animations.push_back(std::move(a));
                break;
            }
            case TimelineTrackKind::Signal: {
                BoundSignal s;
                s.track = &track;
                for (size_t m = 0; m < track.markers.size(); ++m) {
                    const TimelineMarker& marker = track.markers[m];
                    SceneCall call = marker.call;
                    std::string where = "markers[" + std::to_string(m) + "]: ";
                    GameObject* target = nullptr;
                    // A call that needs no object is bound with a null target, and the marker's
                    // target name is not looked up.
                    if (CallNeedsObject(call)) {
                        target = FindBindingObject(world, marker.target);
                        if (!target) return fail(where + "no object '" + marker.target + "' in the scene");
                    }
                    std::string why;
                    if (!BindCall(call, target, registry, why)) return fail(where + why);
                    s.calls.push_back(std::move(call));
                }
                signals.push_back(std::move(s));
                break;
            }
            case TimelineTrackKind::Audio: {
                BoundAudio a;
                a.track = &track;
                a.source = Handle<AudioSource>(bound->GetComponent<AudioSource>());
                if (!a.source) return fail("'" + bound->path() + "' has no AudioSource");
                sounds.push_back(a);
                break;
            }
        }
    }
    activations_ = std::move(activations);
    animations_ = std::move(animations);
    curves_ = std::move(curves);
    signals_ = std::move(signals);
    sounds_ = std::move(sounds);
    timeline_ = &timeline;
    ++generation_;
    return true;
}

void TimelineGraph::Clear() {
    activations_.clear();
    animations_.clear();
    curves_.clear();
    signals_.clear();
    sounds_.clear();
    timeline_ = nullptr;
    ++generation_;
}

// Makes the markers fire again from the first one. Activation and audio state are left as they
// are.
void TimelineGraph::ResetCursors() {
    for (BoundSignal& s : signals_) s.next = 0;
}

// Moves the signal cursors without firing anything. `timePassed` says whether markers exactly at
// `time` count as done: with markers at 1, 2, 2 and 3 and time 2, true gives next = 3 and false
// gives next = 1, so both markers at 2 are still to come.
void TimelineGraph::SeekCursors(double time, bool timePassed) {
    for (BoundSignal& s : signals_) {
        const auto& markers = s.track->markers;
        auto byTime = [](const TimelineMarker& m, double t) { return m.time < t; };
        auto it = timePassed ? std::upper_bound(markers.begin(), markers.end(), time,
                                                [](double t, const TimelineMarker& m) { return t < m.time; })
                             : std::lower_bound(markers.begin(), markers.end(), time, byTime);
        s.next = static_cast<size_t>(it - markers.begin());
    }
}

// Carries progress over from another graph of the same asset, so that a rebuild midway does not
// repeat signals or restart sounds. Pairing by index works because both graphs bind the same
// tracks in the same order. initialState is taken over too, since the new graph read its own when
// the timeline may already have switched the object.
void TimelineGraph::TakeProgressFrom(const TimelineGraph& old) {
    if (old.timeline_ != timeline_) return;
    for (size_t i = 0; i < signals_.size() && i < old.signals_.size(); ++i) signals_[i].next = old.signals_[i].next;
    for (size_t i = 0; i < activations_.size() && i < old.activations_.size(); ++i) {
        activations_[i].lastWritten = old.activations_[i].lastWritten;
        activations_[i].initialState = old.activations_[i].initialState;
    }
    for (size_t i = 0; i < sounds_.size() && i < old.sounds_.size(); ++i) sounds_[i].playing = old.sounds_[i].playing;
}

// Spans include their start and exclude their end. In a 6 s timeline, {0, 4} is on at 0 and off at
// 4, while {4, 6} is still on at 6.
bool TimelineGraph::ActiveAt(const TimelineTrack& track, double time, double duration) {
    for (const TimelineSpan& s : track.spans) {
        if (time < s.start) return false;  // spans are in start order
        // A clip that runs to the timeline's end holds the object on at the end itself.
        if (time < s.end || (s.end >= duration && time >= duration)) return true;
    }
    return false;
}

// Latest clip edge after `from` and up to `to`, or `from` if there is none. For a span {1, 3},
// going from 0 to 2 gives 1 and from 0 to 4 gives 3.
double TimelineGraph::LastEdge(const TimelineTrack& track, double from, double to) {
    double last = from;
    for (const TimelineSpan& s : track.spans) {
        for (double edge : {s.start, s.end})
            if (edge > from && edge <= to) last = std::max(last, edge);
    }
    return last;
}

// Returns false without a timeline, or when an event interrupts the pass. In the second case the
// clock is not carried on to `to`, and animations and audio are not posed.
bool TimelineGraph::Pass(double to, const TimelinePassGuard& guard, double& clock) {
    if (!timeline_) return false;
    const double from = clock;
    const unsigned generation = generation_;
    const double duration = timeline_->duration;
    for (BoundActivation& a : activations_) {
        a.pending = false;
        GameObject* o = a.object.get();
        if (!o) continue;
        // Only the state at `to` counts, so a step from 0 to 3 across a clip {1, 2} switches
        // nothing on.
        bool want = ActiveAt(*a.track, to, duration);
        // Until the first write the object's real state is asked. After that only the last written
        // value counts, so a change made by other code stands until the timeline's own state
        // changes.
        bool have = a.lastWritten < 0 ? o->activeSelf() : a.lastWritten == 1;
        if (want == have) {
            a.lastWritten = want ? 1 : 0;
            continue;
        }
        a.pending = true;
        a.pendingValue = want;
        a.pendingTime = LastEdge(*a.track, from, to);
    }
    // Each round runs the earliest event left, and either clears a pending change or advances a
    // cursor, so the loop ends. The strict comparisons settle ties: activations go before signals
    // at the same time, so a signal finds its object already switched, and within each kind the
    // earlier track goes first.
    for (;;) {
        constexpr double kNone = std::numeric_limits<double>::infinity();
        double best = kNone;
        BoundActivation* activation = nullptr;
        BoundSignal* signal = nullptr;
        for (BoundActivation& a : activations_)
            if (a.pending && a.pendingTime < best) best = a.pendingTime, activation = &a;
        for (BoundSignal& s : signals_) {
            if (s.next >= s.calls.size()) continue;
            double t = s.track->markers[s.next].time;
            if (t <= to && t < best) best = t, signal = &s, activation = nullptr;
        }
        if (best == kNone) break;
        // Moved before the event runs, so an interruption leaves the clock at that event's time.
        clock = best;
        if (activation) {
            // Both fields are settled before SetActive, which may run code that replaces the list
            // this pointer refers to.
            activation->pending = false;
            activation->lastWritten = activation->pendingValue ? 1 : 0;
            if (GameObject* o = activation->object.get()) o->SetActive(activation->pendingValue);
        } else {
            // The cursor moves on before the call, so a pass started from inside it does not fire
            // the same marker again.
            const SceneCall& call = signal->calls[signal->next++];
            // The call may stop, rebuild or destroy this graph: nothing of it is touched afterwards
            // until the generation says it still stands.
            call.Invoke(call.arg);
        }
        // The generation shows that the graph was cleared or rebuilt; the guard lets the caller
        // end a pass while the graph still stands.
        if (generation_ != generation || guard.PassInterrupted()) return false;
    }
    clock = to;
    // Posed after the events and only for the final time, so code run by a signal still sees the
    // previous pose.
    for (const BoundAnimation& a : animations_) poseAnimation(a, to);
    for (BoundAudio& a : sounds_) poseAudio(a, to);
    return true;
}

void TimelineGraph::poseAnimation(const BoundAnimation& a, double time) {
    const auto& clips = a.track->animations;
    // The last clip that has started; its end pose holds after it.
    int current = -1;
    for (size_t i = 0; i < clips.size() && clips[i].span.start <= time; ++i) current = static_cast<int>(i);
    if (current < 0) return;
    const TimelineAnimationClip& c = clips[current];
    const AnimationClip& clip = *c.clip;
    // Stops at the span's end, which holds the last pose: for span {4, 6} with clipIn 1, time 7
    // gives local 2 and t 3.
    double local = std::min(time, c.span.end) - c.span.start;
    double t = c.clipIn + local;
    const double length = clip.length;
    if (clip.loop && length > 0) {
        // With length 2, t = 5 wraps to 1, while t = 4 wraps to 0 and is turned into 2.
        double wrapped = std::fmod(t, length);
        t = (wrapped == 0 && t > 0) ? length : wrapped;  // a whole number of loops ends on the last pose
    }
    t = std::clamp(t, 0.0, static_cast<double>(length));
    float value[4];
    for (size_t i = a.firstCurve[current]; i < a.firstCurve[current + 1]; ++i) {
        const BoundCurve& b = curves_[i];
        b.curve->Evaluate(static_cast<float>(t), value);
        // Added to the rest value stored with the target and not to the object's current value, so
        // repeated passes do not pile up. Bool targets take the curve's value as it is.
        if (b.additive && b.target.kind != CurveTargetKind::Bool)
            for (int k = 0; k < b.target.count; ++k) value[k] += b.target.rest[b.target.first + k];
        b.target.WriteKeyed(value);
    }
}

void TimelineGraph::poseAudio(BoundAudio& a, double time) {
    AudioSource* source = a.source.get();
    if (!source) return;
    const auto& clips = a.track->sounds;
    int inside = -1;
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].span.start <= time && time < clips[i].span.end) inside = static_cast<int>(i);
    // While the same clip stays current the source is left to run by itself, so a jump within one
    // clip moves the sound only if StopAudio has reset `playing` first.
    if (inside == a.playing) return;
    if (a.playing >= 0) source->Stop();
    a.playing = inside;
    if (inside < 0) return;
    const TimelineAudioClip& c = clips[inside];
    source->clip = c.clip;
    source->Play();
    // A pass that lands late skips the missed part: a clip starting at 0.5 and reached at 2 plays
    // from 1.5 s.
    if (time > c.span.start) source->setTime(static_cast<float>(time - c.span.start));
}

// `finished` tells a natural end from a stop, and only the AtEnd state treats the two differently.
void TimelineGraph::ApplyEndStates(bool finished) {
    if (!timeline_) return;
    const unsigned generation = generation_;
    const double duration = timeline_->duration;
    // Index loop, checked after each change: an object's activation may stop or rebuild this graph.
    for (size_t i = 0; i < activations_.size() && generation_ == generation; ++i) {
        // Refers into activations_, so it must not be used after a SetActive, which may have
        // replaced the list.
        const BoundActivation& a = activations_[i];
        GameObject* o = a.object.get();
        if (!o) continue;
        switch (a.track->endState) {
            case ActivationEndState::AtEnd:
                // Passing the duration as the time as well makes a clip that reaches the end count
                // as on.
                if (finished) o->SetActive(ActiveAt(*a.track, duration, duration));
                break;
            case ActivationEndState::Active: o->SetActive(true); break;
            case ActivationEndState::Inactive: o->SetActive(false); break;
            case ActivationEndState::Revert: o->SetActive(a.initialState); break;
        }
    }
}

// Stops only sources on which this graph has a clip current, leaving other sounds alone. With
// `playing` back at -1, the next pass inside a clip starts it again at the right offset.
void TimelineGraph::StopAudio() {
    for (BoundAudio& a : sounds_) {
        if (a.playing >= 0)
            if (AudioSource* source = a.source.get()) source->Stop();
        a.playing = -1;
    }
}

}  // namespace unseen
