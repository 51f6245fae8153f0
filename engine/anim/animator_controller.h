#pragma once
// An animator controller: parameters with defaults, states that play a clip (or a 1D blend of clips
// on a float parameter), and transitions on parameter conditions, from a state or from any state.
//
// File form (content/animations/<name>.controller.json):
//   {"parameters": [{"name": "Speed", "type": "float", "default": 0}, {"name": "PopIn", "type": "trigger"}],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": "animations/idle.clip.json", "speed": 1, "loop": true},
//               {"name": "Move", "blend": {"parameter": "Speed", "motions": [{"clip": "...", "threshold": 0.5}]},
//                "speedParameter": "Speed"}],
//    "transitions": [{"from": "Idle" or "Any", "to": "Move", "duration": 0.2, "exitTime": 0.9, "offset": 0,
//                     "canTransitionToSelf": false,
//                     "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}]}]}
// Types: float, int, bool, trigger. Modes: Greater, Less, Equals, NotEqual for numbers; If, IfNot
// for bools, If for triggers. A state's loop defaults to its first clip's.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/asset.h"

namespace unseen {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultNumber = 0;  // float and int parameters
    bool defaultBool = false; // bool and trigger parameters
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

// A 1D blend holds at most this many clips.
constexpr int kMaxBlendMotions = 16;

struct StateMotion {
    std::shared_ptr<AnimationClip> clip;
    float threshold = 0;  // position on the blend parameter
};

struct AnimatorState {
    std::string name;
    std::vector<StateMotion> motions;  // none: an empty state; several: a 1D blend, sorted by threshold
    int blendParameter = -1;           // float parameter of the blend
    float speed = 1;
    int speedParameter = -1;           // float parameter multiplying the speed, or -1
    bool loop = false;
};

struct AnimatorTransition {
    int from = -1;  // -1: from any state
    int to = 0;
    std::vector<TransitionCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;        // in loops of the source state (0.5 is half way through)
    float duration = 0;        // crossfade, seconds
    float offset = 0;          // normalized start time in the destination
    bool canTransitionToSelf = false;  // any-state transitions only
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;
    // False for a placeholder or a damaged file: an animator with it stays inert.
    bool valid = false;
    // True when the loader already reported this file as damaged.
    bool reported = false;

    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;
};

using ClipSource = std::function<std::shared_ptr<AnimationClip>(const std::string& path, std::string& error)>;

// Fills `controller` from its JSON form; clips are fetched through `clips` by content path.
bool ParseAnimatorController(const Json& doc, const ClipSource& clips, AnimatorController& controller, std::string& error);

// Loader for the asset store: a damaged file logs one error naming it and the place, and gives an
// inert controller.
std::shared_ptr<AnimatorController> LoadAnimatorControllerFile(const std::string& fullPath, const ClipSource& clips);

}  // namespace unseen
