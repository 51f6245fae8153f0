/*
 * Parses animation clips from JSON and samples their curves. LoadAnimationClipFile reads the file
 * and passes the document to ParseAnimationClip, which reads the clip's own settings, then the
 * curves through ParseCurve and ReadKeyValue, then the events. The first error ends the parse, and
 * the loader replaces the half-filled clip with a fresh one. AnimationCurve::Evaluate relies on
 * what the parser has established and does not check it again: at least one key, times that never
 * go back, and one kind of value per curve.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

#include "engine/anim/anim_file.h"
#include "engine/core/log.h"

namespace unseen {

void AnimationCurve::Evaluate(float time, float* out) const {
    // First key after `time`; keys are few, so a binary search without allocation is plenty.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // Here time lies before the first key, so there is no earlier key to blend from and next - 1
    // would leave the list.
    if (next == keys.begin()) {
        std::copy_n(keys.front().value.begin(), count, out);
        return;
    }
    const Keyframe& a = *(next - 1);
    // Reached at the last key's exact time too, since upper_bound finds only strictly later keys.
    // Bool keys are stored as 0 and 1, and blending them would give fractions.
    if (next == keys.end() || step || isBool) {
        std::copy_n(a.value.begin(), count, out);
        return;
    }
    const Keyframe& b = *next;
    float span = b.time - a.time;
    // Two keys may share a time to make a jump. With keys at 0, 1 and 1, a time of 1 skips past
    // both later keys, so the second of them becomes a; just below 1 the first of them is b.
    float f = span > 0 ? (time - a.time) / span : 1.0f;
    // Each number is blended on its own, Euler angles included: halfway from 350 to 10 degrees is
    // 180, not 0. For keys 0 at time 0 and -0.03 at 0.5, time 0.25 gives f = 0.5 and the value
    // -0.015.
    for (int i = 0; i < count; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
}

std::string AnimationCurve::Describe() const {
    static const char* kAxes = "xyzw";
    std::string where = path.empty() ? "." : path;
    std::string what;
    switch (property) {
        case CurveProperty::LocalPosition: what = "localPosition"; break;
        case CurveProperty::LocalEulerAngles: what = "localEulerAngles"; break;
        case CurveProperty::LocalScale: what = "localScale"; break;
        case CurveProperty::Field: what = component + "." + field; break;
    }
    // The parser cut the suffix off the name and kept only its index, so a curve written as
    // "color.r" is described as "color.x".
    if (!wholeValue) what += std::string(".") + kAxes[firstComponent];
    return where + ":" + what;
}

namespace {

// "x"/"r" -> 0 ... "w"/"a" -> 3; -1 for anything else.
int ComponentIndex(const std::string& s) {
    static const char* kNames[] = {"x", "y", "z", "w", "r", "g", "b", "a"};
    // The color letters start at index 4, so the remainder folds them onto the same components:
    // "g" is 5, which gives 1, as "y" does.
    for (int i = 0; i < 8; ++i)
        if (s == kNames[i]) return i % 4;
    return -1;
}

// Splits "name.y" into "name" and component 1; a name without a suffix keys the whole value.
bool SplitSuffix(std::string& name, AnimationCurve& c, const std::string& place, std::string& error) {
    // Whatever follows the last dot must be a component letter, so a dotted name without one is an
    // error rather than a whole value.
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return true;
    int index = ComponentIndex(name.substr(dot + 1));
    if (index < 0) {
        error = place + ": unknown component '" + name.substr(dot + 1) + "' (use x, y, z, w or r, g, b, a)";
        return false;
    }
    name.resize(dot);
    c.firstComponent = index;
    c.wholeValue = false;
    return true;
}

// Reads one key's value; the first key fixes count and isBool for the whole curve and later keys
// must match. Evaluate takes count numbers from each key, so a shorter key would be blended with
// the zeros left in its array. A plain 2 and the list [2] both count as one number and may be
// mixed; true and 1 may not.
bool ReadKeyValue(const Json& v, AnimationCurve& c, bool first, std::array<float, 4>& out, const std::string& place,
                  std::string& error) {
    int count = 0;
    bool isBool = false;
    if (v.is_boolean()) {
        isBool = true;
        count = 1;
        out[0] = v.get<bool>() ? 1.0f : 0.0f;
    } else if (v.is_number()) {
        count = 1;
        if (!JsonToFloat(v, out[0])) {
            error = place + ": " + v.dump() + " is beyond the float range";
            return false;
        }
    } else if (v.is_array() && !v.empty() && v.size() <= 4) {
        count = static_cast<int>(v.size());
        for (int i = 0; i < count; ++i) {
            if (!JsonToFloat(v[i], out[i])) {
                error = place + "[" + std::to_string(i) + "]: expected a number within the float range, got " +
                        (v[i].is_number() ? v[i].dump() : std::string(JsonTypeName(v[i])));
                return false;
            }
        }
    } else {
        error = place + ": expected a number, true/false or a list of 1 to 4 numbers, got " + std::string(JsonTypeName(v));
        return false;
    }
    if (first) {
        c.count = count;
        c.isBool = isBool;
    } else if (count != c.count || isBool != c.isBool) {
        error = place + ": every key of a curve must have the same kind of value as the first";
        return false;
    }
    return true;
}

bool ParseCurve(const Json& entry, const std::string& place, AnimationCurve& c, std::string& error) {
    if (!entry.is_object()) {
        error = place + ": expected an object";
        return false;
    }
    if (!ReadOptionalText(entry, "path", place, c.path, error)) return false;
    std::string property, component, field;
    if (!ReadOptionalText(entry, "property", place, property, error) ||
        !ReadOptionalText(entry, "component", place, component, error) ||
        !ReadOptionalText(entry, "field", place, field, error))
        return false;
    // A property takes precedence: when it is given, component and field are checked to be texts
    // but not used.
    if (!property.empty()) {
        if (!SplitSuffix(property, c, place + ".property", error)) return false;
        if (property == "localPosition") c.property = CurveProperty::LocalPosition;
        else if (property == "localEulerAngles") c.property = CurveProperty::LocalEulerAngles;
        else if (property == "localScale") c.property = CurveProperty::LocalScale;
        else {
            error = place + ".property: unknown property '" + property +
                    "' (localPosition, localEulerAngles, localScale, or component and field)";
            return false;
        }
    } else if (!component.empty() && !field.empty()) {
        // Only the suffix is checked here. No type registry is at hand, so the component and field
        // names are kept as text and an unknown one does not fail the parse.
        if (!SplitSuffix(field, c, place + ".field", error)) return false;
        c.property = CurveProperty::Field;
        c.component = component;
        c.field = field;
    } else {
        error = place + ": needs a property, or a component and a field";
        return false;
    }
    // Set before the read because a missing key leaves it alone, which makes linear the default.
    std::string interpolation = "linear";
    if (!ReadOptionalText(entry, "interpolation", place, interpolation, error)) return false;
    if (interpolation == "step") c.step = true;
    else if (interpolation != "linear") {
        error = place + ".interpolation: expected \"linear\" or \"step\", got \"" + interpolation + "\"";
        return false;
    }
    auto keys = entry.find("keys");
    if (keys == entry.end() || !keys->is_array() || keys->empty()) {
        error = place + ".keys: expected a list of at least one key";
        return false;
    }
    for (size_t i = 0; i < keys->size(); ++i) {
        const Json& k = (*keys)[i];
        std::string kp = place + ".keys[" + std::to_string(i) + "]";
        if (!k.is_object() || !k.contains("time") || !k.contains("value")) {
            error = kp + ": expected {\"time\": seconds, \"value\": ...}";
            return false;
        }
        Keyframe key;
        if (!ReadOptionalNumber(k, "time", kp, key.time, error)) return false;
        if (!ReadKeyValue(k["value"], c, i == 0, key.value, kp + ".value", error)) return false;
        // Equal times pass, for jumps; only a step back is refused, because the binary search in
        // Evaluate needs sorted keys.
        if (!c.keys.empty() && key.time < c.keys.back().time) {
            error = kp + ".time: keys must be in time order";
            return false;
        }
        c.keys.push_back(key);
    }
    bool transform = c.property != CurveProperty::Field;
    if (transform && c.isBool) {
        error = place + ": a transform curve takes numbers";
        return false;
    }
    // Must come after the keys are read, as count is taken from the first one. "localPosition"
    // needs lists such as [0, 1, 0], while "localPosition.y" needs single numbers.
    if (transform && (c.wholeValue ? c.count != 3 : c.count != 1)) {
        error = place + ": a transform curve keys 3 numbers, or 1 with a component suffix";
        return false;
    }
    // A suffixed field may key several neighboring components. "color.g" with two numbers covers
    // components 1 and 2 (1 + 2 = 3, which fits); "color.b" with three would need 2 + 3 = 5 and is
    // refused.
    if (!c.wholeValue && c.firstComponent + c.count > 4) {
        error = place + ": the keys run past the value's last component";
        return false;
    }
    return true;
}

}  // namespace

// Writes into clip as it goes and sets valid last. After a failure the clip can already hold some
// settings, curves or events, so the caller must discard it.
bool ParseAnimationClip(const Json& doc, AnimationClip& clip, std::string& error) {
    if (!doc.is_object()) {
        error = "the top level must be an object";
        return false;
    }
    if (!ReadOptionalNumber(doc, "length", "", clip.length, error)) return false;
    if (!ReadOptionalBool(doc, "loop", "", clip.loop, error)) return false;
    if (!ReadOptionalBool(doc, "additive", "", clip.additive, error)) return false;
    // Settled before the events are read, since their times are checked against the length.
    if (!(clip.length > 0)) {
        error = "length: must be greater than 0";
        return false;
    }
    if (auto curves = doc.find("curves"); curves != doc.end()) {
        if (!curves->is_array()) {
            error = "curves: expected a list";
            return false;
        }
        for (size_t i = 0; i < curves->size(); ++i) {
            AnimationCurve c;
            if (!ParseCurve((*curves)[i], "curves[" + std::to_string(i) + "]", c, error)) return false;
            clip.curves.push_back(std::move(c));
        }
    }
    if (auto events = doc.find("events"); events != doc.end()) {
        if (!events->is_array()) {
            error = "events: expected a list";
            return false;
        }
        for (size_t i = 0; i < events->size(); ++i) {
            const Json& e = (*events)[i];
            std::string place = "events[" + std::to_string(i) + "]";
            if (!e.is_object()) {
                error = place + ": expected an object";
                return false;
            }
            AnimationEvent ev;
            if (!ReadOptionalNumber(e, "time", place, ev.time, error)) return false;
            if (!ReadRequiredText(e, "function", place, ev.function, error)) return false;
            // Without an "arg" key the event keeps its default CallArg.
            if (auto arg = e.find("arg"); arg != e.end() && !CallArgFromJson(*arg, place + ".arg", ev.arg, error))
                return false;
            // Both ends count as inside: with length 1, events at 0 and at 1 are accepted and one
            // at 1.01 is not.
            if (ev.time < 0 || ev.time > clip.length) {
                error = place + ".time: must lie within the clip (0 to its length)";
                return false;
            }
            clip.events.push_back(std::move(ev));
        }
        // The file may list events in any order. The stable sort keeps those with equal times in
        // file order.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    clip.valid = true;
    return true;
}

// Returns a clip object on failure too, so users of the clip test valid rather than the pointer.
std::shared_ptr<AnimationClip> LoadAnimationClipFile(const std::string& fullPath) {
    auto clip = std::make_shared<AnimationClip>();
    Json doc;
    std::string error;
    if (!ReadAnimJsonFile(fullPath, doc, error) || !CatchingJsonErrors(error, [&] { return ParseAnimationClip(doc, *clip, error); })) {
        Log::Error("Animation clip " + fullPath + ": " + error + "; the clip is left empty");
        clip = std::make_shared<AnimationClip>();  // nothing half-read survives
    }
    return clip;
}

}  // namespace unseen
