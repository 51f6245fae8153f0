#pragma once
// A timeline: tracks laid out in time over named scene objects. Played by a TimelinePlayer.
//
// File form (content/timelines/<name>.timeline.json):
//   {"duration": 6,
//    "tracks": [
//      {"name": "Intro camera", "type": "activation", "binding": "IntroCam", "endState": "atEnd",
//       "clips": [{"start": 0, "duration": 4}]},
//      {"name": "Camera move", "type": "animation", "binding": "IntroCam",
//       "clips": [{"start": 0, "duration": 4, "clip": "animations/intro_pan.clip.json", "clipIn": 0},
//                 {"start": 4, "duration": 1, "curves": [{"property": "localPosition", "keys": [...]}]}]},
//      {"name": "Cues", "type": "signal", "binding": "Managers",
//       "markers": [{"time": 2, "component": "GameManager", "method": "BeginGameClear"},
//                   {"time": 3, "target": "Enemy", "component": "EnemyAI", "method": "SetClosedEyes", "arg": true}]},
//      {"name": "Sting", "type": "audio", "binding": "IntroAudio",
//       "clips": [{"start": 0.5, "clip": "sounds/sting.ogg"}]}]}
//
// "notes" may hold free text for the authors. Bindings and signal targets name scene objects: a path
// ("HUD/Caption") or the name of any object, inactive ones included. Times are seconds of the
// timeline. "duration" defaults to the end of the last clip or marker.
// - activation: the bound object is active while the playhead is inside one of its clips, inactive
//   elsewhere; a clip reaching the timeline's end keeps it active at the end. "endState" says what is
//   left when the timeline finishes or is stopped: "atEnd" (as at the end; a stop leaves it as it
//   is), "active", "inactive", or "revert" (as it was when the graph was built).
// - animation: each clip plays an animation clip's curves (a clip file, or "curves" written inline
//   in the clip file's form) on the bound object and its children. The clip's own "loop" repeats it
//   within its span; after a clip ends its last pose holds; before the first clip nothing is written.
// - signal: at each marker's time, a named call with at most one argument, as scene events make
//   them; "target" defaults to the track's binding.
// - audio: the bound object's AudioSource plays each clip while the playhead is inside it (from the
//   right offset when the playhead lands inside); "duration" defaults to the sound's length.
// Clips of one track are kept in start order and may not overlap.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/asset.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_event.h"

namespace unseen {

enum class TimelineTrackKind { Activation, Animation, Signal, Audio };
enum class ActivationEndState { AtEnd, Active, Inactive, Revert };

struct TimelineSpan {
    double start = 0;
    double end = 0;
};

struct TimelineAnimationClip {
    TimelineSpan span;
    double clipIn = 0;  // seconds into the animation clip at the span's start
    std::shared_ptr<AnimationClip> clip;
};

struct TimelineAudioClip {
    TimelineSpan span;
    std::shared_ptr<AudioClip> clip;
};

struct TimelineMarker {
    double time = 0;
    std::string target;  // object path or name
    SceneCall call;      // checked, not bound: each player binds its own copy
};

struct TimelineTrack {
    std::string name;   // as written; empty when the file gives none
    int index = 0;      // position in the file's track list
    TimelineTrackKind kind = TimelineTrackKind::Activation;
    std::string binding;
    ActivationEndState endState = ActivationEndState::AtEnd;
    std::vector<TimelineSpan> spans;                 // activation
    std::vector<TimelineAnimationClip> animations;   // animation
    std::vector<TimelineAudioClip> sounds;           // audio
    std::vector<TimelineMarker> markers;             // signal, in time order

    // "track 'Caption' (tracks[1])", for messages.
    std::string Describe() const;
};

class TimelineAsset : public Asset {
public:
    double duration = 0;
    std::vector<TimelineTrack> tracks;
    // False for a placeholder or a damaged file: a player refuses it and does nothing.
    bool valid = false;
};

// Fills `timeline` from its JSON form. Animation clips, sounds and call arguments load through
// `assets`; the calls' types and operations are checked against `registry`. On failure `error` names
// the track and the place ("track 'Cues' (tracks[2]): markers[0]: unknown operation ...").
bool ParseTimeline(const Json& doc, const TypeRegistry& registry, AssetStore& assets, TimelineAsset& timeline,
                   std::string& error);

// Registers the loader of *.timeline.json on `assets`. A damaged file logs one error naming it and
// the track, and gives an invalid timeline, so the scene that names it still loads.
void RegisterTimelineLoader(AssetStore& assets, const TypeRegistry& registry);

}  // namespace unseen
