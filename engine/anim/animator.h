#pragma once
// The Animator component: plays a controller on its object. Game code sets parameters in its frame
// step; the animation system advances every animator once per frame, after LateUpdate, and writes
// the pose (see animation_system.h).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_playback.h"
#include "engine/anim/pose_bindings.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"

namespace unseen {

class AnimationSystem;

enum class AnimatorUpdateMode {
    Normal = 0,        // scaled game time: a pause (time scale 0) stops it
    UnscaledTime = 1,  // real time: runs on while paused (pause menus, screen transitions)
};
UNSEEN_ENUM_NAMES(AnimatorUpdateMode, {AnimatorUpdateMode::Normal, "Normal"}, {AnimatorUpdateMode::UnscaledTime, "UnscaledTime"})

class Animator : public Component, private AnimationEventListener {
public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1;  // playback speed: 2 plays twice as fast, 0 holds the pose
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // Working state, shown by --dump.
    int _currentState = -1;
    float _normalizedTime = 0;

    static void Reflect(TypeBuilder<Animator>& b);

    // An unknown name (or one of another type) logs one warning per name and does nothing.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name);
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name);
    // A trigger stays set until a transition that tests it fires, or until reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    // Jumps to a state at once, without a crossfade.
    void Play(std::string_view stateName, float normalizedTime = 0);

    bool IsInTransition() const { return playback_.inTransition(); }
    bool IsInState(std::string_view stateName) const;
    // Empty while the animator is inert.
    std::string_view currentStateName() const;
    float currentNormalizedTime() const { return playback_.normalizedTime(); }
    // False without a usable controller: the animator then does nothing.
    bool hasController() { return prepare(); }

    // One frame: time, events, transitions, pose. Called by the animation system.
    void Evaluate(const Time& time);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    bool prepare();
    void bind();
    int parameter(std::string_view name, bool (*accepts)(AnimatorParameterType), const char* wanted);
    // Logs the text made by `makeText` the first time `name` shows up in `seen`.
    template <class MakeText>
    void warnOnce(std::vector<std::string>& seen, std::string_view name, MakeText makeText) {
        for (const std::string& s : seen)
            if (s == name) return;
        seen.emplace_back(name);
        Log::Warning(makeText());
    }
    void OnAnimationEvent(const AnimationEvent& event) override;
    void callTrigger(const std::string& name) { SetTrigger(name); }
    void callResetTrigger(const std::string& name) { ResetTrigger(name); }
    void callPlay(const std::string& name) { Play(name); }

    AnimatorPlayback playback_;
    PoseBindings bindings_;
    const AnimatorController* prepared_ = nullptr;
    bool bound_ = false;
    bool inertReported_ = false;
    AnimationSystem* system_ = nullptr;
    std::vector<std::string> warnedParameters_;
    std::vector<std::string> warnedStates_;
    std::vector<std::string> warnedEvents_;
};

}  // namespace unseen
