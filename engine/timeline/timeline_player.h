#pragma once
// A timeline player component: plays a timeline asset over the scene objects it binds.
//
// Play builds the playable graph (the timeline's tracks bound to the scene; see timeline_graph.h)
// unless one is already built, and starts the playhead from where it stands (0 after a stop). The
// timeline system moves every enabled, active player once per frame, after the frame's updates and
// before animation: by the frame's scaled or real time times the root playable's speed. At the end
// the wrap mode decides: none stops the player (the activation tracks' end states apply, then
// `stopped` is raised), hold keeps it playing on the last frame, loop starts it over. Stop ends
// playback at once from anywhere and raises `stopped` when it was playing. A disabled or inactive
// player keeps its place and goes on when it is enabled again.
//
// However fast the root plays, a step never skips: every signal marker passed fires once, in
// order, and every activation is left as the playhead's new time says (so a skip at speed 10000
// plays the rest of a timeline out within a frame or two). A looping timeline covers at most
// kMaxLoopsPerStep loops in one step; further whole loops are dropped.
//
// A player with no timeline does nothing. A timeline whose file was damaged, or whose tracks name
// objects that are not in the scene, is refused with one error naming the file and the track; the
// player then does nothing with it.
#include <memory>

#include "engine/core/enum_names.h"
#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/core/signal.h"
#include "engine/core/time.h"
#include "engine/timeline/timeline_asset.h"
#include "engine/timeline/timeline_graph.h"

namespace unseen {

class TimelineSystem;

enum class TimelineWrapMode {
    None = 0,  // stop at the end (the only mode that raises `stopped` by itself)
    Hold = 1,  // stay on the last frame, still playing
    Loop = 2,  // start over
};
UNSEEN_ENUM_NAMES(TimelineWrapMode, {TimelineWrapMode::None, "None"}, {TimelineWrapMode::Hold, "Hold"},
                  {TimelineWrapMode::Loop, "Loop"})

enum class TimelineUpdateMode {
    GameTime = 0,          // scaled game time: a pause (time scale 0) holds it
    UnscaledGameTime = 1,  // real time: plays on while paused
};
UNSEEN_ENUM_NAMES(TimelineUpdateMode, {TimelineUpdateMode::GameTime, "GameTime"},
                  {TimelineUpdateMode::UnscaledGameTime, "UnscaledGameTime"})

class TimelinePlayer : public Component, private TimelinePassGuard {
public:
    static constexpr int kMaxLoopsPerStep = 100;

    std::shared_ptr<TimelineAsset> timeline;
    bool playOnAwake = true;  // plays when the component is created
    TimelineWrapMode wrapMode = TimelineWrapMode::None;
    TimelineUpdateMode updateMode = TimelineUpdateMode::GameTime;
    // Working state, shown by --dump.
    double _time = 0;       // seconds into the timeline
    bool _playing = false;
    double _rootSpeed = 1;  // 1 is normal speed; a new graph starts at 1

    static void Reflect(TypeBuilder<TimelinePlayer>& b);

    void Play();
    void Stop();
    bool isPlaying() const { return _playing; }
    // Rebuilds the playable graph from the timeline, keeping the current time (markers already
    // passed stay fired). The new graph's root plays at speed 1.
    void RebuildGraph();
    // Speed of the graph's root playable (1 is normal speed, 0 holds; below 0 counts as 0). Builds
    // the graph first when there is none, so a player not yet started keeps the speed for its Play.
    void SetRootSpeed(double speed);
    double time() const { return _time; }
    // Seconds of the timeline the graph was built from (or of `timeline`), 0 without one.
    double duration() const;
    bool graphBuilt() const { return graph_.built(); }

    // Raised when the player stops: at its end (wrap mode none) or when stopped.
    Signal<TimelinePlayer&> stopped;

    // One frame of playback; called by the timeline system.
    void Step(const Time& time);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool PassInterrupted() const override { return !_playing || !isActiveAndEnabled(); }
    // Whether `timeline` can be played; reports a placeholder once.
    bool usable();
    // Binds `timeline` into `graph`; a failure refuses the timeline with one error.
    bool bindInto(TimelineGraph& graph);
    // Builds graph_ from `timeline`.
    bool build();
    void advance(double seconds);
    // Ends playback with the graph taken out of the player, so what the end states and listeners
    // do (a Play, a rebuild) meets a clean player.
    void endPlayback(bool finished, bool raise);
    void callSetRootSpeed(float speed) { SetRootSpeed(speed); }

    TimelineSystem* system_ = nullptr;
    TimelineGraph graph_;
    std::shared_ptr<TimelineAsset> built_;    // the timeline graph_ was built from
    std::shared_ptr<TimelineAsset> refused_;  // reported once, then left alone
    bool placeholderReported_ = false;
    bool timePassed_ = false;  // the pass to _time has been played
    unsigned generation_ = 0;  // bumped by every Play from rest, stop, end and rebuild
};

}  // namespace unseen
