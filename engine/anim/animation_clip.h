#pragma once
// An animation clip: curves keyed in time on the transform of the animated object (or a child) and
// on registered fields of its components, plus events that call a named operation at a time.
//
// File form (content/animations/<name>.clip.json):
//   {"length": 1, "loop": true, "additive": false,
//    "curves": [{"path": "CameraTarget", "property": "localPosition.y", "interpolation": "linear",
//                "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": -0.03}]},
//               {"path": "", "component": "Image", "field": "color", "keys": [{"time": 0, "value": [0, 0, 0, 1]}]}],
//    "events": [{"time": 0.25, "function": "PlayStepSound", "arg": 1}]}
// Properties: localPosition, localEulerAngles, localScale, or a component type and one of its
// registered float, bool, Vec2, Vec3 or Color fields. A suffix (.x .y .z .w or .r .g .b .a) keys one
// component and leaves the others. Bool keys always step.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/call_arg.h"
#include "engine/core/reflection.h"

namespace unseen {

enum class CurveProperty { LocalPosition, LocalEulerAngles, LocalScale, Field };

struct Keyframe {
    float time = 0;
    std::array<float, 4> value{};
};

struct AnimationCurve {
    std::string path;       // child path below the animated object; empty: the object itself
    CurveProperty property = CurveProperty::LocalPosition;
    std::string component;  // registered component type name, for Field
    std::string field;      // field name, for Field
    int firstComponent = 0; // "localPosition.y" keys one component of the value: first 1, count 1
    bool wholeValue = true; // no component suffix: the keys carry the whole value
    int count = 1;          // numbers per key
    bool isBool = false;    // keys are true/false; always stepped
    bool step = false;      // holds each key's value until the next key
    std::vector<Keyframe> keys;  // sorted by time, at least one

    // Value at `time` into out[0..count). Before the first key the first value holds, after the last
    // key the last one.
    void Evaluate(float time, float* out) const;
    std::string Describe() const;  // "Child/Path:Type.field" for messages
};

struct AnimationEvent {
    float time = 0;
    std::string function;
    CallArg arg;
};

class AnimationClip : public Asset {
public:
    float length = 1;
    bool loop = false;
    // Keys are offsets from the value each property had when the animator bound it (a camera bob
    // that works at whatever height the scene puts the camera).
    bool additive = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // sorted by time
    // False for a placeholder or a damaged file: the clip poses nothing and fires nothing.
    bool valid = false;
};

// Fills `clip` from its JSON form; on failure `error` names the place ("curves[1].keys[0].value: ...").
bool ParseAnimationClip(const Json& doc, AnimationClip& clip, std::string& error);

// Loader for the asset store. A damaged file logs one error naming it and the place, and gives an
// empty clip, so the scene that names it still loads.
std::shared_ptr<AnimationClip> LoadAnimationClipFile(const std::string& fullPath);

}  // namespace unseen
