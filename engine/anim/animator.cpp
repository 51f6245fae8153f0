/*
 * Plays a controller asset on one game object: each frame it advances the playback, passes
 * animation events on as messages and writes the active motions to the bound properties. prepare()
 * guards parameter access, Play and Evaluate, which do nothing useful without a valid controller,
 * and it notices when the controller was swapped. prepared_ is the controller that playback_ was
 * last reset to, and bound_ tells whether bindings_ has been built for it.
 */
#include "engine/anim/animator.h"

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace unseen {

void Animator::Reflect(TypeBuilder<Animator>& b) {
    b.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .field("updateMode", &Animator::updateMode)
        .state("_currentState", &Animator::_currentState)
        .state("_normalizedTime", &Animator::_normalizedTime)
        .method("SetTrigger", &Animator::callTrigger)
        .method("ResetTrigger", &Animator::callResetTrigger)
        .method("Play", &Animator::callPlay);
}

// Returns true when a valid controller is set. A different controller resets the playback and
// clears bound_, so the bindings are rebuilt at the next Start or Evaluate. With an unchanged
// controller this is only a few comparisons, which lets every parameter call go through it.
bool Animator::prepare() {
    const AnimatorController* c = controller.get();
    if (c && c->valid) {
        if (prepared_ != c) {
            prepared_ = c;
            bound_ = false;
            playback_.Reset(c);
        }
        return true;
    }
    // prepare() runs again each frame, so without this flag the warning would repeat each time.
    if (!inertReported_) {
        inertReported_ = true;
        // A damaged file was already reported by its loader; say nothing more about it here.
        if (!c) Log::Warning("Animator on '" + gameObject().path() + "' has no controller; it stays still");
        else if (!c->reported)
            Log::Warning("Animator on '" + gameObject().path() + "': controller " + c->path() +
                         " was not loaded (no animation loader installed); it stays still");
    }
    // Forgetting the controller here means that it counts as new, with a fresh playback, if it is
    // valid at a later call.
    prepared_ = nullptr;
    playback_.Reset(nullptr);
    return false;
}

// Call only after prepare() has returned true, since prepared_ is dereferenced.
void Animator::bind() {
    bindings_.Bind(*prepared_, gameObject(), world().registry(), gameObject().path());
    bound_ = true;
}

void Animator::Awake() {
    system_ = world().services().Get<AnimationSystem>();
    // A value read through reflection may match no enumerator, so a stray number is brought back
    // to a known mode here.
    if (updateMode != AnimatorUpdateMode::Normal && updateMode != AnimatorUpdateMode::UnscaledTime) {
        Log::Warning("Animator on '" + gameObject().path() + "': updateMode " + std::to_string(static_cast<int>(updateMode)) +
                     " is not 0 (scaled) or 1 (unscaled); using scaled time");
        updateMode = AnimatorUpdateMode::Normal;
    }
    // Prepares without binding. Additive clips use the value each property has at binding time as
    // their base, so changes made to the object before Start or the first Evaluate still count.
    prepare();
}

void Animator::OnEnable() {
    if (system_) system_->Add(this);
    else Log::Warning("Animator on '" + gameObject().path() + "': no animation system is installed; it stays still");
}

// Evaluate binds as well, for a controller swapped later; bound_ keeps the work from being done
// twice.
void Animator::Start() {
    if (prepare() && !bound_) bind();
}

void Animator::OnDisable() {
    if (system_) system_->Remove(this);
}

void Animator::Evaluate(const Time& time) {
    if (!prepare()) return;
    if (!bound_) bind();
    // speed scales whichever clock is chosen: a 0.016 s frame at speed 0.5 advances by 0.008 s.
    float dt = (updateMode == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime : time.deltaTime) * speed;
    // Events come back through OnAnimationEvent during this call, so game code may run here and
    // change this animator.
    playback_.Advance(dt, this);
    if (controller.get() != prepared_) return;  // an event swapped the controller: rebound next frame
    ActiveMotion motions[AnimatorPlayback::kMaxMotions];
    int n = playback_.ActiveMotions(motions);
    bindings_.Apply(*prepared_, motions, n);
    // Copies for reflection, refreshed only when a pose was applied; IsInState and
    // currentStateName ask playback_ itself.
    _currentState = playback_.currentState();
    _normalizedTime = playback_.normalizedTime();
}

// The event's function name is sent as a message to this object. The warning is kept per name, as
// a looping clip would otherwise repeat it on each round.
void Animator::OnAnimationEvent(const AnimationEvent& event) {
    if (gameObject().SendMessage(event.function, event.arg)) return;
    warnOnce(warnedEvents_, event.function, [&] {
        return "Animator on '" + gameObject().path() + "': animation event '" + event.function + "' has no receiver";
    });
}

static const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "a float";
        case AnimatorParameterType::Int: return "an int";
        case AnimatorParameterType::Bool: return "a bool";
        case AnimatorParameterType::Trigger: return "a trigger";
    }
    return "?";
}

// Turns a name into a parameter index, or -1 if the animator is inert, the name is unknown or the
// type differs. Types must match exactly: GetFloat on an int parameter warns and returns 0. The
// index belongs to the current controller, so look it up again for each call rather than storing
// it.
int Animator::parameter(std::string_view name, bool (*accepts)(AnimatorParameterType), const char* wanted) {
    if (!prepare()) return -1;  // inert: already reported once
    int index = prepared_->FindParameter(name);
    if (index >= 0 && accepts(prepared_->parameters[index].type)) return index;
    warnOnce(warnedParameters_, name, [&] {
        std::string text = "Animator on '" + gameObject().path() + "': parameter '" + std::string(name) + "' ";
        return text + (index < 0 ? std::string("does not exist")
                                 : std::string("is ") + TypeName(prepared_->parameters[index].type) + ", not " + wanted);
    });
    return -1;
}

static bool IsFloat(AnimatorParameterType t) { return t == AnimatorParameterType::Float; }
static bool IsInt(AnimatorParameterType t) { return t == AnimatorParameterType::Int; }
static bool IsBool(AnimatorParameterType t) { return t == AnimatorParameterType::Bool; }
static bool IsTrigger(AnimatorParameterType t) { return t == AnimatorParameterType::Trigger; }

void Animator::SetFloat(std::string_view name, float value) {
    if (int i = parameter(name, IsFloat, "a float"); i >= 0) playback_.setValue(i, value);
}
float Animator::GetFloat(std::string_view name) {
    int i = parameter(name, IsFloat, "a float");
    return i >= 0 ? playback_.value(i) : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    // Parameters of all types are stored as floats, so large ints are rounded: 16777217 is stored
    // as 16777216.
    if (int i = parameter(name, IsInt, "an int"); i >= 0) playback_.setValue(i, static_cast<float>(value));
}
int Animator::GetInteger(std::string_view name) {
    int i = parameter(name, IsInt, "an int");
    return i >= 0 ? static_cast<int>(playback_.value(i)) : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = parameter(name, IsBool, "a bool"); i >= 0) playback_.setValue(i, value ? 1.0f : 0.0f);
}
bool Animator::GetBool(std::string_view name) {
    int i = parameter(name, IsBool, "a bool");
    return i >= 0 && playback_.value(i) != 0;
}
void Animator::SetTrigger(std::string_view name) {
    // A trigger is a stored 1, not a count, so setting it twice before it is cleared equals
    // setting it once.
    if (int i = parameter(name, IsTrigger, "a trigger"); i >= 0) playback_.setValue(i, 1.0f);
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = parameter(name, IsTrigger, "a trigger"); i >= 0) playback_.setValue(i, 0.0f);
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!prepare()) return;
    int state = prepared_->FindState(stateName);
    if (state < 0) {
        warnOnce(warnedStates_, stateName, [&] {
            return "Animator on '" + gameObject().path() + "': no state '" + std::string(stateName) + "' to play";
        });
        return;
    }
    // Only the playback changes here; the object's pose and _currentState follow at the next
    // Evaluate.
    playback_.Play(state, normalizedTime);
}

// Does not call prepare(), so after a swap of the controller it answers for the previous one until
// another call prepares the new one. The index fits prepared_ because prepare() changes it
// together with the playback.
bool Animator::IsInState(std::string_view stateName) const {
    int s = playback_.currentState();
    return prepared_ && s >= 0 && prepared_->states[s].name == stateName;
}

// The view points into the controller's own state name, so copy it if it must outlast that
// controller. It is empty when nothing is playing.
std::string_view Animator::currentStateName() const {
    int s = playback_.currentState();
    if (!prepared_ || s < 0) return {};
    return prepared_->states[s].name;
}

}  // namespace unseen
