#pragma once
// The playable graph of one timeline player: the timeline's tracks bound to scene objects, with the
// cursors of what has been played. Built when a player starts (or rebuilt on request); a pass moves
// the playhead through a window of time without allocating.
#include <string>
#include <vector>

#include "engine/anim/curve_target.h"
#include "engine/core/handle.h"
#include "engine/core/scene_event.h"
#include "engine/timeline/timeline_asset.h"

namespace unseen {

class AudioSource;
class World;

// Asked after every activation change and signal of a pass: true stops the pass there (the player
// was stopped, disabled or deactivated by what just happened).
class TimelinePassGuard {
public:
    virtual ~TimelinePassGuard() = default;
    virtual bool PassInterrupted() const = 0;
};

class TimelineGraph {
public:
    // Binds every track; false with `error` naming the track and what is missing. A failed build
    // leaves no graph.
    bool Build(const TimelineAsset& timeline, World& world, std::string& error);
    void Clear();
    bool built() const { return timeline_ != nullptr; }

    // Every marker counts as not yet fired.
    void ResetCursors();
    // Markers before `time` count as fired, and those at `time` too when `timePassed`.
    void SeekCursors(double time, bool timePassed);
    // Carries what `old`, built from the same timeline, has played: fired markers, written
    // activations, sounding clips.
    void TakeProgressFrom(const TimelineGraph& old);

    // Plays the window (clock, to]: the activation changes and signal markers in it, in time order
    // (at equal times activations first, then tracks in file order), then the animation and audio
    // tracks posed at `to`. An activation clip wholly inside the window leaves the object as it was:
    // only the state at `to` counts. `clock` (the player's time) is set to each event's time before
    // the event, and to `to` at the end. Returns false when the guard, a stop or a rebuild cut the
    // pass short; the clock is then left alone from that event on.
    bool Pass(double to, const TimelinePassGuard& guard, double& clock);

    // The activation tracks' end states: at the timeline's end (`finished`), or on a stop, where
    // "atEnd" leaves the objects as they are.
    void ApplyEndStates(bool finished);
    // Silences every sound an audio track started.
    void StopAudio();

private:
    struct BoundActivation {
        const TimelineTrack* track = nullptr;
        Handle<GameObject> object;
        bool initialState = false;  // for "revert"
        int lastWritten = -1;       // -1: not written yet
        bool pending = false;
        bool pendingValue = false;
        double pendingTime = 0;
    };
    struct BoundCurve {
        const AnimationCurve* curve = nullptr;
        CurveTarget target;
        bool additive = false;
    };
    struct BoundAnimation {
        const TimelineTrack* track = nullptr;
        std::vector<size_t> firstCurve;  // per clip, into curves_; one more entry closes the last
    };
    struct BoundSignal {
        const TimelineTrack* track = nullptr;
        std::vector<SceneCall> calls;  // parallel to the track's markers
        size_t next = 0;               // first marker not yet fired
    };
    struct BoundAudio {
        const TimelineTrack* track = nullptr;
        Handle<AudioSource> source;
        int playing = -1;  // clip this track started and that still sounds, or -1
    };

    static bool ActiveAt(const TimelineTrack& track, double time, double duration);
    static double LastEdge(const TimelineTrack& track, double from, double to);
    void poseAnimation(const BoundAnimation& a, double time);
    static void poseAudio(BoundAudio& a, double time);

    const TimelineAsset* timeline_ = nullptr;
    unsigned generation_ = 0;  // bumped by Build and Clear: a pass that sees it change stops at once
    std::vector<BoundActivation> activations_;
    std::vector<BoundAnimation> animations_;
    std::vector<BoundCurve> curves_;
    std::vector<BoundSignal> signals_;
    std::vector<BoundAudio> sounds_;
};

// An object by path ("HUD/Caption") or, for a bare name, the first object of that name in the
// hierarchy; inactive objects count. Null when there is none.
GameObject* FindBindingObject(World& world, const std::string& nameOrPath);

}  // namespace unseen
