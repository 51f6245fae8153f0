/*
 * Turns the JSON form of an animator controller into an AnimatorController. Parsing runs in one
 * pass over parameters, then states, then transitions, because states look up parameters by name
 * and transitions look up both. Names become list indices here, and playback uses those indices
 * without looking them up or checking them again. Each helper returns false at the first problem
 * and leaves in the shared error string the JSON place and the reason. The file loader turns such
 * a failure into a log line and an empty controller.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>

#include "engine/anim/anim_file.h"
#include "engine/core/log.h"

namespace unseen {

// Linear search that gives the index of the first match, or -1. The parser also calls this while
// the list is still growing, to spot repeated names.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {

// Builds one step of a place for error texts: "states" and 2 give "states[2]". Callers append
// further steps, so a bad clip can be reported at "states[2].blend.motions[0].clip".
std::string Indexed(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// Appends parameters to the controller in file order. That order must not change afterwards, since
// states and conditions keep plain indices into this list.
bool ParseParameters(const Json& list, AnimatorController& c, std::string& error) {
    if (!list.is_array()) {
        error = "parameters: expected a list";
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& p = list[i];
        std::string place = Indexed("parameters", i);
        if (!p.is_object()) {
            error = place + ": expected an object";
            return false;
        }
        AnimatorParameter param;
        std::string type;
        if (!ReadRequiredText(p, "name", place, param.name, error) || !ReadRequiredText(p, "type", place, type, error))
            return false;
        // The entry being read is not in the list yet, so a hit means an earlier one has the name.
        // A second entry could not be reached, as lookups stop at the first match.
        if (c.FindParameter(param.name) >= 0) {
            error = place + ".name: '" + param.name + "' is listed twice";
            return false;
        }
        if (type == "float") param.type = AnimatorParameterType::Float;
        else if (type == "int") param.type = AnimatorParameterType::Int;
        else if (type == "bool") param.type = AnimatorParameterType::Bool;
        else if (type == "trigger") param.type = AnimatorParameterType::Trigger;
        else {
            error = place + ".type: expected float, int, bool or trigger, got \"" + type + "\"";
            return false;
        }
        bool numeric = param.type == AnimatorParameterType::Float || param.type == AnimatorParameterType::Int;
        if (numeric) {
            if (!ReadOptionalNumber(p, "default", place, param.defaultNumber, error)) return false;
            // Playback keeps values of both number types as floats, so an int default is cut to a
            // whole number here, toward zero: 2.7 becomes 2 and -2.7 becomes -2.
            if (param.type == AnimatorParameterType::Int) param.defaultNumber = static_cast<float>(static_cast<int>(param.defaultNumber));
        } else if (!ReadOptionalBool(p, "default", place, param.defaultBool, error)) {
            return false;
        }
        c.parameters.push_back(std::move(param));
    }
    return true;
}

// Resolves a parameter name to an index and checks that its type suits the use. Float and int
// count as numeric, bool and trigger as not. The index is written to `out` before the type check,
// so on false it may be -1 or point to a parameter of the wrong kind, and the caller must give up.
bool ParameterOfType(const AnimatorController& c, const std::string& name, bool wantNumeric, const std::string& place,
                     int& out, std::string& error) {
    out = c.FindParameter(name);
    if (out < 0) {
        error = place + ": unknown parameter '" + name + "'";
        return false;
    }
    AnimatorParameterType t = c.parameters[out].type;
    bool numeric = t == AnimatorParameterType::Float || t == AnimatorParameterType::Int;
    if (numeric != wantNumeric) {
        error = place + ": parameter '" + name + "' is " + (numeric ? "a number" : "a bool or trigger") +
                ", which this use does not take";
        return false;
    }
    return true;
}

// Fetches a clip through the caller's source and treats a null result as failure. A state
// therefore holds no null clips, which lets playback follow the pointers without checking.
bool ParseClipRef(const Json& v, const ClipSource& clips, const std::string& place, std::shared_ptr<AnimationClip>& out,
                  std::string& error) {
    if (!v.is_string()) {
        error = place + ": expected a content path, got " + std::string(JsonTypeName(v));
        return false;
    }
    std::string inner;
    out = clips(v.get<std::string>(), inner);
    if (!out) {
        // The source's own message wins; the general text serves when it returned null without
        // giving a reason.
        error = place + ": " + (inner.empty() ? "cannot load " + v.get<std::string>() : inner);
        return false;
    }
    return true;
}

// Reads one state into `state`, which the caller adds to the controller only on success. All
// parameters must be parsed already, since the speed and blend parameters are resolved to indices
// here.
bool ParseState(const Json& s, const std::string& place, const ClipSource& clips, AnimatorController& c,
                AnimatorState& state, std::string& error) {
    if (!s.is_object()) {
        error = place + ": expected an object";
        return false;
    }
    if (!ReadRequiredText(s, "name", place, state.name, error)) return false;
    if (c.FindState(state.name) >= 0) {
        error = place + ".name: '" + state.name + "' is listed twice";
        return false;
    }
    if (!ReadOptionalNumber(s, "speed", place, state.speed, error)) return false;
    std::string speedParam;
    if (!ReadOptionalText(s, "speedParameter", place, speedParam, error)) return false;
    if (!speedParam.empty() && !ParameterOfType(c, speedParam, true, place + ".speedParameter", state.speedParameter, error))
        return false;
    // "clip" wins when both keys are present. With neither, the state has no motions; playback
    // still counts time in it, so it can serve as a pause between others.
    if (auto clip = s.find("clip"); clip != s.end()) {
        StateMotion m;
        if (!ParseClipRef(*clip, clips, place + ".clip", m.clip, error)) return false;
        state.motions.push_back(std::move(m));
    } else if (auto blend = s.find("blend"); blend != s.end()) {
        std::string bp = place + ".blend";
        std::string param;
        if (!blend->is_object() || !ReadRequiredText(*blend, "parameter", bp, param, error)) {
            // If "blend" is not an object, the name reader has not run and the error is still
            // empty, so this general text is used. A message already set by the reader is kept.
            if (error.empty()) error = bp + ": expected {\"parameter\": name, \"motions\": [...]}";
            return false;
        }
        if (!ParameterOfType(c, param, true, bp + ".parameter", state.blendParameter, error)) return false;
        auto motions = blend->find("motions");
        // The upper limit matters for memory as well: playback writes one weight per motion into
        // arrays of kMaxBlendMotions floats, and a longer list would run past their end.
        if (motions == blend->end() || !motions->is_array() || motions->empty() ||
            motions->size() > static_cast<size_t>(kMaxBlendMotions)) {
            error = bp + ".motions: expected a list of 1 to " + std::to_string(kMaxBlendMotions) + " {\"clip\", \"threshold\"}";
            return false;
        }
        for (size_t i = 0; i < motions->size(); ++i) {
            const Json& mj = (*motions)[i];
            std::string mp = bp + Indexed(".motions", i);
            StateMotion m;
            if (!mj.is_object() || !mj.contains("clip")) {
                error = mp + ": expected {\"clip\": path, \"threshold\": number}";
                return false;
            }
            if (!ParseClipRef(mj["clip"], clips, mp + ".clip", m.clip, error)) return false;
            if (!ReadOptionalNumber(mj, "threshold", mp, m.threshold, error)) return false;
            state.motions.push_back(std::move(m));
        }
        // Playback looks for the pair of neighbours around the parameter value and needs ascending
        // thresholds. The stable sort keeps clips with equal thresholds in file order.
        std::stable_sort(state.motions.begin(), state.motions.end(),
                         [](const StateMotion& a, const StateMotion& b) { return a.threshold < b.threshold; });
    }
    // Taken after the sort, so for a blend the default comes from the clip with the lowest
    // threshold, which need not be the one listed first. The state's own "loop" key then overrides
    // it.
    state.loop = !state.motions.empty() && state.motions.front().clip->loop;
    if (!ReadOptionalBool(s, "loop", place, state.loop, error)) return false;
    return true;
}

// Reads one condition. The mode decides which kind of parameter is allowed, so the mode is settled
// first and the parameter is checked against it.
bool ParseCondition(const Json& j, const std::string& place, const AnimatorController& c, TransitionCondition& cond,
                    std::string& error) {
    if (!j.is_object()) {
        error = place + ": expected an object";
        return false;
    }
    // The mode starts as If, so a bool or trigger can be tested by name alone. A number needs an
    // explicit mode, because If does not accept it.
    std::string param, mode = "If";
    if (!ReadRequiredText(j, "parameter", place, param, error) || !ReadOptionalText(j, "mode", place, mode, error))
        return false;
    bool numeric;
    if (mode == "If") cond.mode = ConditionMode::If, numeric = false;
    else if (mode == "IfNot") cond.mode = ConditionMode::IfNot, numeric = false;
    else if (mode == "Greater") cond.mode = ConditionMode::Greater, numeric = true;
    else if (mode == "Less") cond.mode = ConditionMode::Less, numeric = true;
    else if (mode == "Equals") cond.mode = ConditionMode::Equals, numeric = true;
    else if (mode == "NotEqual") cond.mode = ConditionMode::NotEqual, numeric = true;
    else {
        error = place + ".mode: expected If, IfNot, Greater, Less, Equals or NotEqual, got \"" + mode + "\"";
        return false;
    }
    if (!ParameterOfType(c, param, numeric, place + ".parameter", cond.parameter, error)) return false;
    // ParameterOfType puts bools and triggers in one group, so this combination has to be turned
    // away separately.
    if (c.parameters[cond.parameter].type == AnimatorParameterType::Trigger && cond.mode == ConditionMode::IfNot) {
        error = place + ".mode: a trigger takes only If";
        return false;
    }
    return ReadOptionalNumber(j, "threshold", place, cond.threshold, error);
}

// Reads one transition and resolves both ends to state indices, so it must run after the whole
// states list is parsed. A transition may then point to a state listed later than its source.
bool ParseTransition(const Json& t, const std::string& place, AnimatorController& c, AnimatorTransition& tr,
                     std::string& error) {
    if (!t.is_object()) {
        error = place + ": expected an object";
        return false;
    }
    std::string from, to;
    if (!ReadRequiredText(t, "from", place, from, error) || !ReadRequiredText(t, "to", place, to, error)) return false;
    // "Any" is tested before the state names and stored as -1, the value playback checks for
    // transitions that apply from every state. Since a failed lookup also gives -1, the else
    // branch has to return at once.
    if (from == "Any") tr.from = -1;
    else if ((tr.from = c.FindState(from)) < 0) {
        error = place + ".from: unknown state '" + from + "'";
        return false;
    }
    if ((tr.to = c.FindState(to)) < 0) {
        error = place + ".to: unknown state '" + to + "'";
        return false;
    }
    if (!ReadOptionalNumber(t, "duration", place, tr.duration, error) ||
        !ReadOptionalNumber(t, "offset", place, tr.offset, error) ||
        !ReadOptionalBool(t, "canTransitionToSelf", place, tr.canTransitionToSelf, error))
        return false;
    // A null exitTime counts as absent. The separate flag is needed because exitTime starts at 1,
    // which is itself a usable exit time.
    if (auto exit = t.find("exitTime"); exit != t.end() && !exit->is_null()) {
        tr.hasExitTime = true;
        if (!ReadOptionalNumber(t, "exitTime", place, tr.exitTime, error)) return false;
    }
    if (tr.duration < 0 || tr.offset < 0) {
        error = place + ": duration and offset cannot be negative";
        return false;
    }
    if (auto conds = t.find("conditions"); conds != t.end()) {
        if (!conds->is_array()) {
            error = place + ".conditions: expected a list";
            return false;
        }
        for (size_t i = 0; i < conds->size(); ++i) {
            TransitionCondition cond;
            if (!ParseCondition((*conds)[i], place + Indexed(".conditions", i), c, cond, error)) return false;
            tr.conditions.push_back(cond);
        }
    }
    // An empty condition list holds at once and a missing exit time counts as reached, so playback
    // would take such a transition at its first chance.
    if (tr.conditions.empty() && !tr.hasExitTime) {
        error = place + ": needs conditions or an exit time, or it would fire every frame";
        return false;
    }
    return true;
}

}  // namespace

// Expects a fresh controller, since entries are appended. On failure it may be left partly filled
// with `valid` still false, so the caller should drop it or treat it as unusable.
bool ParseAnimatorController(const Json& doc, const ClipSource& clips, AnimatorController& c, std::string& error) {
    if (!doc.is_object()) {
        error = "the top level must be an object";
        return false;
    }
    if (auto params = doc.find("parameters"); params != doc.end() && !ParseParameters(*params, c, error)) return false;
    auto states = doc.find("states");
    if (states == doc.end() || !states->is_array() || states->empty()) {
        error = "states: expected a list of at least one state";
        return false;
    }
    // Each state is added only after it has parsed, so the duplicate check inside ParseState
    // compares it with earlier states and not with itself.
    for (size_t i = 0; i < states->size(); ++i) {
        AnimatorState s;
        if (!ParseState((*states)[i], Indexed("states", i), clips, c, s, error)) return false;
        c.states.push_back(std::move(s));
    }
    std::string def;
    if (!ReadOptionalText(doc, "defaultState", "", def, error)) return false;
    // Without a name, defaultState keeps its initial 0, the first state. That index exists because
    // an empty list was refused above.
    if (!def.empty() && (c.defaultState = c.FindState(def)) < 0) {
        error = "defaultState: unknown state '" + def + "'";
        return false;
    }
    if (auto trs = doc.find("transitions"); trs != doc.end()) {
        if (!trs->is_array()) {
            error = "transitions: expected a list";
            return false;
        }
        for (size_t i = 0; i < trs->size(); ++i) {
            AnimatorTransition tr;
            if (!ParseTransition((*trs)[i], Indexed("transitions", i), c, tr, error)) return false;
            c.transitions.push_back(std::move(tr));
        }
    }
    // Set last, once all indices are resolved. Playback takes a controller only when this is true,
    // and then relies on those indices being in range.
    c.valid = true;
    return true;
}

std::shared_ptr<AnimatorController> LoadAnimatorControllerFile(const std::string& fullPath, const ClipSource& clips) {
    auto controller = std::make_shared<AnimatorController>();
    Json doc;
    std::string error;
    if (!ReadAnimJsonFile(fullPath, doc, error) || !ParseAnimatorController(doc, clips, *controller, error)) {
        Log::Error("Animator controller " + fullPath + ": " + error + "; animators using it stay still");
        // The partly filled controller is replaced by an empty one. Its `valid` stays false, so
        // playback treats it like no controller, and callers still get a non-null pointer.
        controller = std::make_shared<AnimatorController>();
        controller->reported = true;
    }
    return controller;
}

}  // namespace unseen
