/*
 * Runs a timeline's playhead over the graph bound from it. Play or RebuildGraph binds the asset
 * through build; Step turns a frame's time into seconds for advance, which drives graph_.Pass and
 * then applies the wrap mode. A pass can call back into Stop, Play or RebuildGraph, so generation_
 * is bumped whenever one of them takes effect, and advance compares it before touching any state
 * again. built_ keeps alive the asset that graph_ points into.
 */
#include "engine/timeline/timeline_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/timeline/timeline_system.h"

namespace unseen {

void TimelinePlayer::Reflect(TypeBuilder<TimelinePlayer>& b) {
    b.field("timeline", &TimelinePlayer::timeline)
        .field("playOnAwake", &TimelinePlayer::playOnAwake)
        .field("wrapMode", &TimelinePlayer::wrapMode)
        .field("updateMode", &TimelinePlayer::updateMode)
        .state("_time", &TimelinePlayer::_time)
        .state("_playing", &TimelinePlayer::_playing)
        .state("_rootSpeed", &TimelinePlayer::_rootSpeed)
        .method("Play", &TimelinePlayer::Play)
        .method("Stop", &TimelinePlayer::Stop)
        .method("RebuildGraph", &TimelinePlayer::RebuildGraph)
        .method("SetRootSpeed", &TimelinePlayer::callSetRootSpeed);
}

void TimelinePlayer::Awake() {
    system_ = world().services().Get<TimelineSystem>();
    auto validMode = [this](int mode, int last, const char* field) {
        if (mode >= 0 && mode <= last) return true;
        Log::Warning("TimelinePlayer on '" + gameObject().path() + "': " + field + " " + std::to_string(mode) +
                     " is out of range; using 0");
        return false;
    };
    // A wrapMode of 7, say, would match no case in advance's switch and leave its loop without a
    // way to end.
    if (!validMode(static_cast<int>(wrapMode), 2, "wrapMode")) wrapMode = TimelineWrapMode::None;
    if (!validMode(static_cast<int>(updateMode), 1, "updateMode")) updateMode = TimelineUpdateMode::GameTime;
    if (playOnAwake) {
        Play();
    } else if (usable()) {
        // Checked now, so a timeline that names missing objects is reported when the scene loads.
        TimelineGraph check;
        // The graph itself is thrown away; what stays is the error and refused_, which makes a
        // later Play return early.
        bindInto(check);
    }
}

void TimelinePlayer::OnEnable() {
    if (system_) system_->Add(this);
    else Log::Warning("TimelinePlayer on '" + gameObject().path() + "': no timeline system is installed; it stays still");
}

void TimelinePlayer::OnDisable() {
    if (system_) system_->Remove(this);
}

void TimelinePlayer::OnDestroy() { graph_.Clear(); }

bool TimelinePlayer::usable() {
    const TimelineAsset* t = timeline.get();
    if (!t) return false;
    if (!t->valid) {
        // A damaged file was reported by its loader; a placeholder means no loader was installed.
        if (!placeholderReported_ && !world().assets().HasLoader(typeid(TimelineAsset))) {
            placeholderReported_ = true;
            Log::Warning("TimelinePlayer on '" + gameObject().path() + "': timeline " + t->path() +
                         " was not loaded (no timeline loader installed); it does nothing");
        }
        return false;
    }
    // A refusal holds for one asset only, so assigning another timeline makes the player usable
    // again.
    return refused_ != timeline;
}

bool TimelinePlayer::bindInto(TimelineGraph& graph) {
    std::string error;
    if (graph.Build(*timeline, world(), error)) return true;
    refused_ = timeline;
    Log::Error("Timeline " + timeline->path() + " on '" + gameObject().path() + "': " + error + "; the timeline is refused");
    return false;
}

bool TimelinePlayer::build() {
    bool ok = bindInto(graph_);
    built_ = ok ? timeline : nullptr;
    return ok;
}

double TimelinePlayer::duration() const {
    const TimelineAsset* t = built_ ? built_.get() : timeline.get();
    return t && t->valid ? t->duration : 0;
}

void TimelinePlayer::Play() {
    if (_playing || !usable()) return;
    // Stopping leaves no graph, so the next Play comes through here. A graph built ahead by
    // SetRootSpeed is kept, and its speed with it.
    if (!graph_.built() || built_ != timeline) {
        if (!build()) return;
        _time = 0;
        _rootSpeed = 1;
        timePassed_ = false;
        graph_.ResetCursors();
    }
    _playing = true;
    ++generation_;
}

// _playing is read before endPlayback clears it, so stopping a player at rest raises nothing.
void TimelinePlayer::Stop() { endPlayback(false, _playing); }

void TimelinePlayer::endPlayback(bool finished, bool raise) {
    TimelineGraph old = std::move(graph_);
    graph_.Clear();  // a pass still running on the member sees the change and stops
    std::shared_ptr<TimelineAsset> keep = std::move(built_);  // the old graph points into it
    _playing = false;
    _time = 0;
    _rootSpeed = 1;
    timePassed_ = false;
    ++generation_;
    old.StopAudio();
    old.ApplyEndStates(finished);
    old.Clear();
    if (raise) stopped.Raise(*this);
}

void TimelinePlayer::RebuildGraph() {
    if (!usable()) return;
    // Moved aside rather than dropped: a good build takes its progress from it, and a failed one
    // puts it back so that endPlayback can apply its end states.
    TimelineGraph old = std::move(graph_);
    graph_.Clear();
    std::shared_ptr<TimelineAsset> keep = built_;
    ++generation_;
    if (!build()) {
        // The scene no longer holds what the timeline names: playback ends as a stop would.
        graph_ = std::move(old);
        built_ = keep;
        endPlayback(false, _playing);
        return;
    }
    // Progress fits only a graph of the same asset. For another timeline the cursors are placed by
    // time alone.
    if (keep == built_) graph_.TakeProgressFrom(old);
    else graph_.SeekCursors(_time, timePassed_);
    _rootSpeed = 1;
}

void TimelinePlayer::SetRootSpeed(double speed) {
    // The build comes before the speed is stored, because RebuildGraph ends by setting _rootSpeed
    // to 1.
    if (!graph_.built()) {
        RebuildGraph();
        if (!graph_.built()) return;
    }
    _rootSpeed = std::isfinite(speed) ? std::max(0.0, speed) : 0.0;
}

void TimelinePlayer::Step(const Time& time) {
    if (!_playing || !graph_.built()) return;
    double dt = updateMode == TimelineUpdateMode::UnscaledGameTime ? time.unscaledDeltaTime : time.deltaTime;
    advance(dt * _rootSpeed);
}

// Makes as many passes as the step spans. Looping over 10 seconds, from 9 with 13 more to play,
// target is 22: one pass runs to 10, a second covers 0 to 10 with target 12, and the last stops at
// 2.
void TimelinePlayer::advance(double seconds) {
    const unsigned generation = generation_;
    const double end = built_->duration;
    double target = _time + std::max(0.0, seconds);
    for (int loops = 0;;) {
        const double to = std::min(target, end);
        bool whole = graph_.Pass(to, *this, _time);
        if (generation_ != generation) return;  // stopped, restarted or rebuilt from inside the pass
        timePassed_ = true;
        if (!whole || target < end) return;
        switch (wrapMode) {
            case TimelineWrapMode::Hold: return;
            case TimelineWrapMode::None: endPlayback(true, true); return;
            case TimelineWrapMode::Loop:
                target -= end;
                // The remainder is shorter than the timeline, so the next pass is the last one.
                if (++loops >= kMaxLoopsPerStep) target = std::fmod(target, end);
                _time = 0;
                // Cleared along with the time, so a rebuild during the next pass does not count
                // markers at 0 as already fired.
                timePassed_ = false;
                graph_.ResetCursors();
                break;
        }
    }
}

}  // namespace unseen
