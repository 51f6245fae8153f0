/*
 * Turns a timeline's JSON into a checked TimelineAsset and registers the loader that does so for
 * files. ParseTimeline reads each track's common fields, hands the rest to the reader for its
 * type, and uses the latest end among the tracks as the default length. The readers share one
 * convention: return false at the first fault with the place and cause in `error`, which
 * ParseTimeline prefixes with the track's label. Tracks are added to the caller's timeline as they
 * succeed, so a failed parse can leave it part filled with `valid` not set; the loader swaps such
 * a timeline for an empty one.
 */
#include "engine/timeline/timeline_asset.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/anim/anim_file.h"
#include "engine/core/log.h"

namespace unseen {

// An unnamed track gives "track tracks[1]", without the parentheses.
std::string TimelineTrack::Describe() const {
    std::string where = "tracks[" + std::to_string(index) + "]";
    return name.empty() ? "track " + where : "track '" + name + "' (" + where + ")";
}

namespace {

// Stops at the first key outside `allowed`, so a misspelt optional key such as "clipin" is an
// error and not a default taken in silence. Callers make sure beforehand that `obj` is an object.
bool CheckKeys(const Json& obj, std::initializer_list<const char*> allowed, const std::string& place, std::string& error) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        if (!known) {
            error = (place.empty() ? std::string() : place + ": ") + "unknown key '" + it.key() + "'";
            return false;
        }
    }
    return true;
}

// A time in seconds, 0 or more.
bool ReadTime(const Json& obj, const char* key, const std::string& place, bool required, double& out, std::string& error) {
    auto it = obj.find(key);
    // A null counts as absent. An absent optional time leaves `out` as the caller set it, which is
    // how defaults get through.
    if (it == obj.end() || it->is_null()) {
        if (!required) return true;
        error = place + "." + key + ": missing";
        return false;
    }
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
        error = place + "." + key + ": expected seconds (a number, 0 or more)";
        return false;
    }
    out = it->get<double>();
    return true;
}

// The result points into `obj`, so it is good only while that document lives unchanged. An empty
// list is accepted; a missing or null one is an error.
const Json* ListOf(const Json& obj, const char* key, const std::string& place, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_array()) {
        error = place + "." + key + ": expected a list";
        return nullptr;
    }
    return &*it;
}

// Start and duration of a clip entry. `defaultDuration` < 0: the duration must be written.
bool ReadSpan(const Json& e, const std::string& place, double defaultDuration, TimelineSpan& span, std::string& error) {
    double start = 0, duration = defaultDuration;
    if (!ReadTime(e, "start", place, true, start, error)) return false;
    if (!ReadTime(e, "duration", place, defaultDuration < 0, duration, error)) return false;
    // ReadTime lets a written 0 through, so it is stopped here, as is a default length of 0. The
    // negated test also refuses a NaN default.
    if (!(duration > 0)) {
        error = place + ".duration: must be greater than 0";
        return false;
    }
    // Kept as an end and not a duration: start 4 with duration 1 becomes {4, 5}.
    span = {start, start + duration};
    return true;
}

// These two overloads let CheckOrder run on bare spans and on clips that carry a `span`; for a
// TimelineSpan the plain function is preferred to the template.
const TimelineSpan& SpanOf(const TimelineSpan& s) { return s; }
template <class Clip>
const TimelineSpan& SpanOf(const Clip& c) { return c.span; }

// Comparing neighbours is enough for the whole list, because ReadSpan has already refused
// durations that are not above 0. Touching clips pass: after {0, 4}, a clip {4, 5} is accepted and
// {3.5, 5} is refused. TimelineGraph relies on this order when it stops searching at the first
// clip that has not started.
template <class Clip>
bool CheckOrder(const std::vector<Clip>& clips, const std::string& place, std::string& error) {
    for (size_t i = 1; i < clips.size(); ++i) {
        if (SpanOf(clips[i]).start < SpanOf(clips[i - 1]).end) {
            error = place + "[" + std::to_string(i) + "]: starts before the clip ahead of it ends (clips go in start order "
                    "and may not overlap)";
            return false;
        }
    }
    return true;
}

// Reads what is special to an activation track: the end state, matched by exact text, and a list
// of bare spans. An empty list of clips is accepted and means the object is never on.
bool ParseActivation(const Json& t, const std::string& place, TimelineTrack& track, std::string& error) {
    std::string endState = "atEnd";
    if (!ReadOptionalText(t, "endState", place, endState, error)) return false;
    if (endState == "atEnd") track.endState = ActivationEndState::AtEnd;
    else if (endState == "active") track.endState = ActivationEndState::Active;
    else if (endState == "inactive") track.endState = ActivationEndState::Inactive;
    else if (endState == "revert") track.endState = ActivationEndState::Revert;
    else {
        error = place + ".endState: expected \"atEnd\", \"active\", \"inactive\" or \"revert\", got \"" + endState + "\"";
        return false;
    }
    const Json* clips = ListOf(t, "clips", place, error);
    if (!clips) return false;
    for (size_t i = 0; i < clips->size(); ++i) {
        const Json& e = (*clips)[i];
        std::string p = place + ".clips[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            error = p + ": expected an object";
            return false;
        }
        TimelineSpan span;
        // The -1 makes the duration mandatory, as there is no file here to take a length from.
        if (!CheckKeys(e, {"start", "duration"}, p, error) || !ReadSpan(e, p, -1, span, error)) return false;
        track.spans.push_back(span);
    }
    return CheckOrder(track.spans, place + ".clips", error);
}

// Whether a clip's curves come from a file or are written inline, the result is the same shared
// AnimationClip, so playback has one case. A file supplies a default duration; inline curves need
// a written one.
bool ParseAnimation(const Json& t, const std::string& place, AssetStore& assets, TimelineTrack& track, std::string& error) {
    const Json* clips = ListOf(t, "clips", place, error);
    if (!clips) return false;
    for (size_t i = 0; i < clips->size(); ++i) {
        const Json& e = (*clips)[i];
        std::string p = place + ".clips[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            error = p + ": expected an object";
            return false;
        }
        if (!CheckKeys(e, {"start", "duration", "clipIn", "clip", "curves"}, p, error)) return false;
        TimelineAnimationClip clip;
        // Not compared with the clip's length here; poseAnimation wraps or clamps the time it gets
        // from it.
        if (!ReadTime(e, "clipIn", p, false, clip.clipIn, error)) return false;
        bool hasFile = e.contains("clip"), hasCurves = e.contains("curves");
        // Equality covers both faults at once: neither key written, or both. A key with a null
        // value still counts as written.
        if (hasFile == hasCurves) {
            error = p + ": needs a \"clip\" file or inline \"curves\", not both";
            return false;
        }
        if (hasFile) {
            std::string path;
            if (!ReadRequiredText(e, "clip", p, path, error)) return false;
            std::string loadError;
            clip.clip = assets.Load<AnimationClip>(path, loadError);
            // A clip object can exist without having been read properly, so `valid` is tested
            // besides the pointer. loadError may be empty then, hence the fallback message.
            if (!clip.clip || !clip.clip->valid) {
                error = p + ".clip: " + (loadError.empty() ? "animation clip " + path + " could not be read" : loadError);
                return false;
            }
            // clipIn is not taken off the default duration: a 3 s clip with clipIn 1 still spans 3
            // s and, unless it loops, holds its last pose for the final second.
            if (!ReadSpan(e, p, clip.clip->length, clip.span, error)) return false;
        } else {
            // The span has to be read before the curves, because the inline clip's length is
            // computed from it.
            if (!ReadSpan(e, p, -1, clip.span, error)) return false;
            // Inline curves are a clip of the span's length, read by the clip reader.
            Json inlineClip = {{"length", clip.span.end - clip.span.start}, {"curves", e["curves"]}};
            auto parsed = std::make_shared<AnimationClip>();
            std::string clipError;
            if (!ParseAnimationClip(inlineClip, *parsed, clipError)) {
                error = p + "." + clipError;
                return false;
            }
            clip.clip = std::move(parsed);
        }
        // The graph evaluates curves only, so events in a clip would be lost without a word.
        // Refusing the clip makes that visible to the content author.
        if (!clip.clip->events.empty()) {
            error = p + ": animation events do not play on a timeline (use a signal track)";
            return false;
        }
        track.animations.push_back(std::move(clip));
    }
    return CheckOrder(track.animations, place + ".clips", error);
}

// Works like ParseAnimation, but a sound comes only from a file and has no clipIn.
bool ParseAudio(const Json& t, const std::string& place, AssetStore& assets, TimelineTrack& track, std::string& error) {
    const Json* clips = ListOf(t, "clips", place, error);
    if (!clips) return false;
    for (size_t i = 0; i < clips->size(); ++i) {
        const Json& e = (*clips)[i];
        std::string p = place + ".clips[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            error = p + ": expected an object";
            return false;
        }
        if (!CheckKeys(e, {"start", "duration", "clip"}, p, error)) return false;
        TimelineAudioClip clip;
        std::string path, loadError;
        if (!ReadRequiredText(e, "clip", p, path, error)) return false;
        clip.clip = assets.Load<AudioClip>(path, loadError);
        // Only a null pointer fails here; a sound that loaded with no length goes on and is dealt
        // with below.
        if (!clip.clip) {
            error = p + ".clip: " + loadError;
            return false;
        }
        // A sound without a loader (headless tests) lasts 0 s and must then give its duration.
        double length = clip.clip->length() > 0 ? clip.clip->length() : -1;
        if (!ReadSpan(e, p, length, clip.span, error)) return false;
        track.sounds.push_back(std::move(clip));
    }
    return CheckOrder(track.sounds, place + ".clips", error);
}

// Unlike clips, markers may be written in any order and may share a time. They are sorted once all
// are read, because the graph's cursor and its binary searches need ascending times. PrepareCall
// checks each call without a scene; finding the target object waits for TimelineGraph::Build.
bool ParseSignals(const Json& t, const std::string& place, const TypeRegistry& registry, AssetStore& assets,
                  TimelineTrack& track, std::string& error) {
    const Json* markers = ListOf(t, "markers", place, error);
    if (!markers) return false;
    for (size_t i = 0; i < markers->size(); ++i) {
        const Json& e = (*markers)[i];
        std::string p = place + ".markers[" + std::to_string(i) + "]";
        if (!e.is_object()) {
            error = p + ": expected an object";
            return false;
        }
        if (!CheckKeys(e, {"time", "target", "component", "method", "arg"}, p, error)) return false;
        TimelineMarker m;
        std::string component, method;
        // Set before the optional read, so a marker without its own target falls back to the
        // track's binding. If that is empty too, the marker is refused below.
        m.target = track.binding;
        if (!ReadTime(e, "time", p, true, m.time, error) || !ReadOptionalText(e, "target", p, m.target, error) ||
            !ReadRequiredText(e, "component", p, component, error) || !ReadRequiredText(e, "method", p, method, error))
            return false;
        if (m.target.empty()) {
            error = p + ": needs a \"target\" (the track has no binding)";
            return false;
        }
        // A null pointer means that no argument was written, which differs from a pointer to a
        // JSON null.
        const Json* arg = e.contains("arg") ? &e["arg"] : nullptr;
        std::string callError;
        if (!PrepareCall(registry, assets, m.target, component, method, arg, m.call, callError)) {
            error = p + ": " + callError;
            return false;
        }
        track.markers.push_back(std::move(m));
    }
    // Markers at the same time keep the order they were written in.
    std::stable_sort(track.markers.begin(), track.markers.end(),
                     [](const TimelineMarker& a, const TimelineMarker& b) { return a.time < b.time; });
    return true;
}

// Latest time the track uses. A track fills only the list of its own kind, so the other loops add
// nothing. A track without clips or markers gives 0 and does not lengthen the timeline.
double TrackEnd(const TimelineTrack& t) {
    double end = 0;
    for (const auto& s : t.spans) end = std::max(end, s.end);
    for (const auto& c : t.animations) end = std::max(end, c.span.end);
    for (const auto& c : t.sounds) end = std::max(end, c.span.end);
    for (const auto& m : t.markers) end = std::max(end, m.time);
    return end;
}

}  // namespace

// Expects a fresh `timeline`: tracks are appended to whatever it holds.
bool ParseTimeline(const Json& doc, const TypeRegistry& registry, AssetStore& assets, TimelineAsset& timeline,
                   std::string& error) {
    if (!doc.is_object()) {
        error = "the top level must be an object";
        return false;
    }
    if (!CheckKeys(doc, {"duration", "tracks", "notes"}, "timeline", error)) return false;
    // Stands for "not written". ReadTime refuses negative numbers, so no file can produce it.
    double duration = -1;
    if (!ReadTime(doc, "duration", "timeline", false, duration, error)) return false;
    const Json* tracks = ListOf(doc, "tracks", "timeline", error);
    if (!tracks) return false;
    double end = 0;
    for (size_t i = 0; i < tracks->size(); ++i) {
        const Json& t = (*tracks)[i];
        TimelineTrack track;
        track.index = static_cast<int>(i);
        // Read ahead of the checks so that the label in the messages below already carries the
        // name. A name of the wrong type is left out here, and the label then falls back to the
        // index.
        if (t.is_object() && t.contains("name") && t["name"].is_string()) track.name = t["name"].get<std::string>();
        const std::string label = track.Describe();
        auto fail = [&](const std::string& what) {
            error = label + ": " + what;
            return false;
        };
        if (!t.is_object()) return fail("expected an object");
        std::string type, local;
        // Places inside a track are written from the track: "clips[0].start".
        if (!ReadRequiredText(t, "type", "", type, local) || !ReadOptionalText(t, "name", "", track.name, local) ||
            !ReadOptionalText(t, "binding", "", track.binding, local))
            return fail(local);
        bool ok = false;
        if (type == "activation") {
            track.kind = TimelineTrackKind::Activation;
            // The allowed keys depend on the type, so they can be checked only once it is known:
            // "endState" is refused on an audio track, for example.
            ok = CheckKeys(t, {"name", "type", "binding", "endState", "clips"}, "", local) &&
                 ParseActivation(t, "", track, local);
        } else if (type == "animation") {
            track.kind = TimelineTrackKind::Animation;
            ok = CheckKeys(t, {"name", "type", "binding", "clips"}, "", local) &&
                 ParseAnimation(t, "", assets, track, local);
        } else if (type == "audio") {
            track.kind = TimelineTrackKind::Audio;
            ok = CheckKeys(t, {"name", "type", "binding", "clips"}, "", local) &&
                 ParseAudio(t, "", assets, track, local);
        } else if (type == "signal") {
            track.kind = TimelineTrackKind::Signal;
            ok = CheckKeys(t, {"name", "type", "binding", "markers"}, "", local) &&
                 ParseSignals(t, "", registry, assets, track, local);
        } else {
            return fail("type: expected \"activation\", \"animation\", \"signal\" or \"audio\", got \"" + type + "\"");
        }
        if (!ok) {
            // The readers write ".clips[0]..." from an empty place; drop the leading dot.
            if (!local.empty() && local[0] == '.') local.erase(0, 1);
            return fail(local);
        }
        // A signal track may go without a binding because ParseSignals makes sure each marker has
        // a target. For the other kinds TimelineGraph::Build uses the bound object without a null
        // test and depends on this check.
        if (track.kind != TimelineTrackKind::Signal && track.binding.empty()) return fail("binding: missing");
        end = std::max(end, TrackEnd(track));
        timeline.tracks.push_back(std::move(track));
    }
    // A written duration wins even when it is shorter than the clips: 3 with a clip ending at 5
    // gives 3. A written 0 also counts as written and is refused by the next test.
    timeline.duration = duration >= 0 ? duration : end;
    if (!(timeline.duration > 0)) {
        error = "duration: must be greater than 0 (write it, or give the tracks clips)";
        return false;
    }
    // Set last, so it is true only after the whole document has passed.
    timeline.valid = true;
    return true;
}

// The loader keeps plain pointers to the store and the registry, so both must stay alive for as
// long as timelines can be loaded. Parsing calls back into the same store for clips and sounds, so
// loads nest.
void RegisterTimelineLoader(AssetStore& assets, const TypeRegistry& registry) {
    AssetStore* store = &assets;
    const TypeRegistry* types = &registry;
    // The loader's own error argument is not used. A failure is logged here and a non-null
    // timeline comes back either way, so users must test `valid` and not the pointer.
    assets.RegisterLoader<TimelineAsset>([store, types](const std::string& fullPath, std::string&) {
        auto timeline = std::make_shared<TimelineAsset>();
        Json doc;
        std::string error;
        if (!ReadAnimJsonFile(fullPath, doc, error) || !CatchingJsonErrors(error, [&] { return ParseTimeline(doc, *types, *store, *timeline, error); })) {
            // Named as content names it, relative to the content folder.
            std::string name = fullPath;
            const std::string root = store->contentRoot() + "/";
            // With content root "content", "content/timelines/a.timeline.json" is logged as
            // "timelines/a.timeline.json". The test for an empty root matters because `root` would
            // then be "/" and would cut the first slash from an absolute path.
            if (!store->contentRoot().empty() && name.rfind(root, 0) == 0) name.erase(0, root.size());
            Log::Error("Timeline " + name + ": " + error + "; the timeline is refused");
            timeline = std::make_shared<TimelineAsset>();  // nothing half-read survives
        }
        return timeline;
    });
}

}  // namespace unseen
